"""The ship and the secondary machines (used by modelgen.py).

write(out, MeshData, write_gltf, cylinder_x, mesh_object, dump) writes, under assets/resources/:
  Models/Vehicles/ship1.gltf + .bin, Vehicles/Ship.template.json    the cargo ship: hull, deck with two cargo slots
      and their twist locks, bridge and funnel; BoatController with bow and stern waves and exhaust, the horn
      (ShipSirenControl), wind particles and streaks (WindControl, WindLineControl), a vehicle identity "ship1"
  Models/Vehicles/quad1.gltf + .bin, Vehicles/Quad.template.json    a rideable four-wheeled machine
      (VehicleController, AudioCtrl), boarded with V and left with C through its ride zone (GoUpTriger)
  Models/Vehicles/heli1.gltf + .bin, Vehicles/Helicopter.template.json   a helicopter (Helicopter, two rotors
      turned by Airscrew, HelicopterAudioCtrl): E builds rotor power, Q lets it down
"""
import os

COLOURS = {
    "hull": ([0.62, 0.12, 0.1, 1.0], False),
    "hulltop": ([0.16, 0.2, 0.26, 1.0], False),
    "deck": ([0.42, 0.45, 0.4, 1.0], False),
    "white": ([0.92, 0.93, 0.94, 1.0], False),
    "glass": ([0.16, 0.22, 0.3, 1.0], False),
    "funnel": ([0.95, 0.75, 0.1, 1.0], False),
    "lock": ([0.95, 0.85, 0.1, 1.0], False),
    "frame": ([0.2, 0.55, 0.25, 1.0], False),
    "seat": ([0.1, 0.1, 0.12, 1.0], False),
    "rubber": ([0.09, 0.09, 0.1, 1.0], False),
    "rim": ([0.8, 0.8, 0.82, 1.0], False),
    "heli": ([0.95, 0.55, 0.1, 1.0], False),
    "blade": ([0.15, 0.15, 0.17, 1.0], False),
}


def _ship_parts(MeshData):
    hull = MeshData()
    # main hull: the bottom narrower than the deck line; the bow narrows to a stem
    hull.hexa([(-2.6, -1.2, -12), (-2.6, -1.2, 8), (2.6, -1.2, 8), (2.6, -1.2, -12),
               (-3.5, 1.0, -12), (-3.5, 1.0, 8), (3.5, 1.0, 8), (3.5, 1.0, -12)])
    hull.hexa([(-2.6, -1.2, 8), (-0.2, -1.2, 11), (0.2, -1.2, 11), (2.6, -1.2, 8),
               (-3.5, 1.0, 8), (-0.3, 1.3, 12.5), (0.3, 1.3, 12.5), (3.5, 1.0, 8)])
    top = MeshData()  # the dark band along the top of the hull
    top.box((0, 0.85, -2), (7.06, 0.3, 20.06))
    deck = MeshData()
    deck.box((0, 1.05, -1.5), (6.6, 0.1, 19))
    bridge = MeshData()
    bridge.box((0, 2.7, -9), (5.2, 3.2, 4.4))
    bridge.box((0, 4.45, -9.3), (6.4, 0.3, 3.2))  # the bridge wings
    windows = MeshData()
    windows.box((0, 3.7, -9), (5.26, 0.7, 4.46))
    funnel = MeshData()
    funnel.box((0, 5.3, -10.4), (1.3, 1.8, 1.3))
    lock = MeshData()
    lock.box((0, 0.08, 0), (0.3, 0.16, 0.3))
    return {"Hull": (hull, "hull"), "HullTop": (top, "hulltop"), "Deck": (deck, "deck"), "Bridge": (bridge, "white"),
            "Windows": (windows, "glass"), "Funnel": (funnel, "funnel"), "Lock": (lock, "lock")}


def _particles(name, position, direction, colour, size, rate, life, speed, gravity=0.0, spread=15, streak=0.1,
               max_particles=100, play=False):
    return {"name": name, "transform": {"position": position},
            "components": [{"type": "ParticleSystem", "playOnAwake": play, "direction": direction, "color": colour,
                            "startSize": size, "rateOverTime": [rate, rate], "startLifetime": life,
                            "startSpeed": speed, "gravity": gravity, "spread": spread, "streak": streak,
                            "maxParticles": max_particles}]}


def _trail(name, position, enabled, width=0.06, time=0.7, colour=(1, 1, 1, 0.55)):
    return {"name": name, "transform": {"position": position},
            "components": [{"type": "TrailRenderer", "enabled": enabled, "time": time, "width": width,
                            "color": list(colour)}]}


def _sound(name, clip, loop, blend, volume=1.0, position=None):
    o = {"name": name, "components": [{"type": "AudioSource", "clip": {"$asset": clip}, "loop": loop,
                                       "playOnAwake": False, "spatialBlend": blend, "volume": volume,
                                       "minDistance": 15}]}
    if position:
        o["transform"] = {"position": position}
    return o


def ship_template(mesh_object):
    model = "Models/Vehicles/ship1"
    looks = [mesh_object(n, model, n) for n in ("Hull", "HullTop", "Deck", "Bridge", "Windows", "Funnel")]
    slots = []
    for i, z in enumerate((-2.5, 3.5)):
        path = f"Slots/Slot{i}"
        locks = []
        for j, (x, dz) in enumerate(((-1.1, -1.5), (1.1, -1.5), (-1.1, 1.5), (1.1, 1.5))):
            locks.append({"name": f"Lock{j}", "transform": {"position": [x, 1.1, z + dz]},
                          "components": [{"type": "ContainLock", "lockRotation": [0, 90, 0],
                                          "unlockRotation": [0, 0, 0]}],
                          "children": [mesh_object("Mesh", model, "Lock")]})
        slots.append({"name": f"Slot{i}",
                      "components": [{"type": "CargoZoneInVehicle",
                                      "parentRigid": {"$ref": ".", "$component": "Rigidbody"},
                                      "missionPositionRoot": {"$ref": path + "/Drop"},
                                      "containLocks": [{"$ref": f"{path}/Lock{j}", "$component": "ContainLock"}
                                                       for j in range(4)]}],
                      "children": [{"name": "Drop", "transform": {"position": [0, 1.15, z]}}] + locks})
    ps = lambda n: {"$ref": "Effects/" + n, "$component": "ParticleSystem"}
    effects = [
        _particles("BowWaveL", [-1.2, 0.2, 11.6], [0.8, -0.5, 1], [0.92, 0.96, 1, 0.85], 0.35, 0, 1.6, 0, 5, 20,
                   max_particles=160),
        _particles("BowWaveR", [1.2, 0.2, 11.6], [-0.8, -0.5, 1], [0.92, 0.96, 1, 0.85], 0.35, 0, 1.6, 0, 5, 20,
                   max_particles=160),
        _particles("SternWave", [0, 0.2, -12.3], [0, 0.5, -1], [0.92, 0.96, 1, 0.85], 0.35, 0, 1.6, 0, 5, 25,
                   max_particles=120),
        _particles("Exhaust", [0, 6.3, -10.4], [0, 1, -0.2], [0.35, 0.35, 0.38, 0.6], 0.6, 0, 2.2, 2.5, -0.5, 12,
                   streak=0.05, max_particles=80),
        _particles("Wind", [0, 3, 6], [0, 0, -1], [1, 1, 1, 0.45], 0.05, 0, 1.0, 9, 0, 35, streak=0.2,
                   max_particles=120, play=True),
        _trail("WindTrailL", [-3.2, 4.6, -9.3], False), _trail("WindTrailR", [3.2, 4.6, -9.3], False)]
    streaks = [_trail(f"Streak{i}", p, False, 0.05, 0.5) for i, p in
               enumerate(([-3.6, 0.9, 6], [3.6, 0.9, 6], [-3.6, 1.6, -4], [3.6, 1.6, -4]))]
    components = [
        {"type": "Rigidbody", "mass": 20000, "drag": 1.4, "angularDrag": 1.6, "useGravity": False,
         "constraints": 4 + 16 + 64},
        {"type": "BoxCollider", "center": [0, 0, 0], "size": [7, 2.4, 24]},
        {"type": "BoatController", "MovementSpeed": 0, "movementSpeedMax": 16, "moveAddSpeed": 5,
         "RotationSpeed": 30, "motosound": {"$ref": "EngineSound", "$component": "AudioSource"},
         "startLiftLimit": [1.6, 0.8], "waterWavTrailStartSpeed": [-7, -7],
         "waterWaveTrail": [ps("BowWaveL"), ps("BowWaveR")], "waterWaveBack": ps("SternWave"),
         "fireDusts": [ps("Exhaust")]},
        {"type": "VehicleType", "targetShip": {"$ref": ".", "$component": "BoatController"}, "vehicleTypeId": "ship1"},
        {"type": "CargoZoneInVehicleRandom", "normalCargoTemplate": {"$asset": "Cargo/Crate"},
         "normalCargoZoneArray": [{"$ref": f"Slots/Slot{i}", "$component": "CargoZoneInVehicle"} for i in range(2)]},
        {"type": "ShipSirenControl", "targetShip": {"$ref": ".", "$component": "BoatController"},
         "siren": {"$ref": "Horn", "$component": "AudioSource"}, "sirenLoopInterval": 25, "sirenLength": 2.5},
        {"type": "WindControl", "targetRigidBody": {"$ref": ".", "$component": "Rigidbody"},
         "ship": {"$ref": ".", "$component": "BoatController"}, "speedRange": [2, 11], "rateRangeLimit": [4, 60],
         "windParticleSystem": [ps("Wind")], "targetPositions": [[0, 3, 6], [0, 2.5, 13]],
         "trailRenders": [{"$ref": "Effects/" + n, "$component": "TrailRenderer"} for n in ("WindTrailL", "WindTrailR")]},
        {"type": "WindLineControl", "ship": {"$ref": ".", "$component": "BoatController"}, "speedRange": [6, 16],
         "minEnableCount": 2, "enableInterval": 1.2, "disableInterval": 2.0,
         "disableTrailRenders": [{"$ref": f"Streaks/Streak{i}", "$component": "TrailRenderer"} for i in range(4)]},
    ]
    children = looks + [
        {"name": "Slots", "children": slots},
        {"name": "Effects", "children": effects},
        {"name": "Streaks", "children": streaks},
        _sound("EngineSound", "Sounds/engine_loop", True, 0.6),
        _sound("Horn", "Sounds/ship_horn", False, 0.3, 1.0, [0, 5, -9]),
        {"name": "CameraPoint", "transform": {"position": [0, 4, -6]}},
        # the parking marker a berth judges, the hull's footprint at the waterline
        {"name": "ParkCube", "layer": "Ignore Raycast", "transform": {"position": [0, 0.2, 0]},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [6.8, 0.4, 23.6]}]},
    ]
    return {"$comment": "Generated by src/tools/modelgen/machines.py: the cargo ship ship1 (20 t, driven by "
                        "BoatController, start drive 0), two cargo slots with twist locks on its deck, bow and stern "
                        "waves, exhaust, wind particles and streaks, a horn every 25 s while it is driven, and its "
                        "parking marker ParkCube for a berth.",
            "name": "Ship", "tag": "Player", "layer": "Vehicle", "components": components, "children": children}


def _quad_parts(MeshData, cylinder_x):
    frame = MeshData()
    frame.box((0, 0.55, 0), (0.9, 0.25, 1.7))
    frame.box((0, 0.72, 0.75), (0.8, 0.12, 0.5))   # front rack
    frame.box((0, 0.72, -0.72), (0.8, 0.12, 0.45))  # rear rack
    seat = MeshData()
    seat.box((0, 0.78, -0.15), (0.42, 0.16, 0.8))
    bars = MeshData()
    bars.box((0, 1.0, 0.55), (0.7, 0.05, 0.05))
    bars.box((0, 0.85, 0.5), (0.06, 0.3, 0.06))
    return {"Frame": (frame, "frame"), "Seat": (seat, "seat"), "Bars": (bars, "seat"),
            "Tyre": (cylinder_x(0.3, 0.24), "rubber")}


def quad_template(mesh_object):
    model = "Models/Vehicles/quad1"
    wheels, models, controls = [], [], []
    for i, (x, z) in enumerate(((-0.6, 0.6), (0.6, 0.6), (-0.6, -0.6), (0.6, -0.6))):
        wheels.append({"name": f"Wheel{i}", "transform": {"position": [x, 0.35, z]},
                       "components": [{"type": "WheelCollider", "radius": 0.3, "suspensionDistance": 0.2,
                                       "spring": 9000, "damper": 1100, "mass": 12}]})
        models.append({"name": f"WheelModel{i}", "transform": {"position": [x, 0.2, z]},
                       "children": [mesh_object("Tyre", model, "Tyre")]})
        front = z > 0
        controls.append({"Collider": {"$ref": f"Wheel{i}", "$component": "WheelCollider"},
                         "Transform": {"$ref": f"WheelModels/WheelModel{i}"}, "Torque": 220, "HasTorque": True,
                         "HasEBrake": True, "HasSteering": front, "SteerAngle": 28 if front else 0})
    return {"$comment": "Generated by src/tools/modelgen/machines.py: a rideable quad (300 kg, four wheel colliders "
                        "driven straight by VehicleController); V boards it and C leaves it through its ride zone.",
            "name": "Quad", "tag": "Player", "layer": "Vehicle",
            "components": [{"type": "Rigidbody", "mass": 300, "drag": 0.05, "angularDrag": 0.5},
                           {"type": "BoxCollider", "center": [0, 0.65, 0], "size": [0.95, 0.45, 1.8]},
                           {"type": "VehicleController", "NumWheels": 4, "Wheels": controls, "EBrakePower": 600,
                            "CenterOfMass": [0, 0.3, 0], "LimitHorizontalVelocity": True,
                            "MaxHorizontalVelocity": 14},
                           {"type": "AudioCtrl", "lowClip": {"$asset": "Sounds/engine_loop"},
                            "hightClip": {"$asset": "Sounds/engine_loop"}, "maxPitch": 1.4}],
            "children": [mesh_object("Frame", model, "Frame"), mesh_object("Seat", model, "Seat"),
                         mesh_object("Bars", model, "Bars"), {"name": "WheelModels", "children": models}] + wheels + [
                {"name": "RideZone", "layer": "Ignore Raycast",
                 "components": [{"type": "BoxCollider", "isTrigger": True, "size": [4, 2, 4]},
                                {"type": "GoUpTriger", "car": {"$ref": "."}}]}]}


def _heli_parts(MeshData):
    cabin = MeshData()
    cabin.box((0, 1.3, 0.4), (1.6, 1.4, 2.6))
    tail = MeshData()
    tail.box((0, 1.5, -2.6), (0.35, 0.35, 3.6))
    tail.box((0, 2.0, -4.3), (0.12, 0.9, 0.6))
    glass = MeshData()
    glass.box((0, 1.55, 1.45), (1.5, 0.8, 0.6))
    skids = MeshData()
    for s in (-1, 1):
        skids.box((s * 0.8, 0.08, 0.3), (0.1, 0.1, 2.8))
        skids.box((s * 0.8, 0.35, 0.9), (0.06, 0.5, 0.06))
        skids.box((s * 0.8, 0.35, -0.3), (0.06, 0.5, 0.06))
    blades = MeshData()
    blades.box((0, 0, 0), (9, 0.3, 0.04))   # in the rotor's own x-y plane: it turns about its z axis
    blades.box((0, 0, 0), (0.3, 9, 0.04))
    blades.box((0, 0, 0), (0.4, 0.4, 0.3))
    tail_blades = MeshData()
    tail_blades.box((0, 0, 0), (1.4, 0.15, 0.03))
    return {"Cabin": (cabin, "heli"), "Tail": (tail, "heli"), "Glass": (glass, "glass"), "Skids": (skids, "blade"),
            "Blades": (blades, "blade"), "TailBlades": (tail_blades, "blade")}


def heli_template(mesh_object):
    model = "Models/Vehicles/heli1"
    body = {"name": "Body", "children": [mesh_object(n, model, n) for n in ("Cabin", "Tail", "Glass", "Skids")] + [
        {"name": "MainRotor", "transform": {"position": [0, 2.15, 0.3], "euler": [-90, 0, 0]},
         "components": [{"type": "Airscrew", "maxSpeed": 1500}], "children": [mesh_object("Blades", model, "Blades")]},
        {"name": "TailRotor", "transform": {"position": [0.12, 2.0, -4.4], "euler": [0, 90, 0]},
         "components": [{"type": "Airscrew", "maxSpeed": 2400}],
         "children": [mesh_object("Blades", model, "TailBlades")]}]}
    return {"$comment": "Generated by src/tools/modelgen/machines.py: a helicopter (1.2 t): holding E builds rotor "
                        "power (10 s from rest) until it lifts off; arrows fly it, Z/X turn it, Q lets it down and "
                        "lands it near the ground.",
            "name": "Helicopter", "tag": "Player", "layer": "Vehicle",
            "components": [{"type": "Rigidbody", "mass": 1200, "drag": 0.8, "angularDrag": 2},
                           {"type": "BoxCollider", "center": [0, 1.1, 0], "size": [1.8, 2.2, 3]},
                           {"type": "Helicopter", "isCanUse": True, "upAcceleration": 12, "sideAcceleration": 6,
                            "forwardAcceleration": 8, "maxSpeed": 10, "landDetectDistance": 1.5,
                            "body": {"$ref": "Body"}},
                           {"type": "HelicopterAudioCtrl", "audioClip": {"$asset": "Sounds/rotor_loop"},
                            "effect3D": 0.1}],
            "children": [body]}


def write(out, MeshData, write_gltf, cylinder_x, mesh_object, dump):
    for name, parts in (("ship1", _ship_parts(MeshData)), ("quad1", _quad_parts(MeshData, cylinder_x)),
                        ("heli1", _heli_parts(MeshData))):
        base = os.path.join(out, "Models/Vehicles", name)
        write_gltf(base + ".gltf", base + ".bin", parts, COLOURS)
    dump(os.path.join(out, "Vehicles", "Ship.template.json"), with_traffic_zone(ship_template(mesh_object)))
    dump(os.path.join(out, "Vehicles", "Quad.template.json"), with_traffic_zone(quad_template(mesh_object)))
    dump(os.path.join(out, "Vehicles", "Helicopter.template.json"), with_traffic_zone(heli_template(mesh_object)))


# Side of the square NPC traffic zone every player vehicle carries (as modelgen.py's TRAFFIC_ZONE), metres.
TRAFFIC_ZONE = 120


def with_traffic_zone(template):
    """The player vehicle with its NPC traffic zone, the trigger "CarMainTrigger" travelling with it."""
    template["children"] = template.get("children", []) + [
        {"name": "CarMainTrigger", "layer": "Ignore Raycast", "transform": {"position": [0, 1, 0]},
         "components": [{"type": "BoxCollider", "isTrigger": True, "size": [TRAFFIC_ZONE, 6, TRAFFIC_ZONE]}]}]
    return template
