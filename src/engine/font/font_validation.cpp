/*
 * Walks the raw bytes of a font and returns a reason at the first structure that does not fit, or
 * an empty string when the checks pass. Validate reads the table directory first, which proves
 * that each table lies inside the data, so later checks compare positions with table and glyph
 * ends. CheckGlyph measures one outline and gathers a composite's components; CheckComposites runs
 * last because it needs those lists for all glyphs. Reader's number reads are unchecked, so a
 * bounds test has to come before them.
 */
#include "engine/font/font_validation.h"

#include <map>

#include "engine/base/log.h"

namespace engine::fontcheck {

namespace {

struct Table {
    std::size_t offset = 0, length = 0;
};

// Reads big-endian numbers byte by byte, so odd positions are fine. It keeps a reference, so the
// bytes must outlive it.
class Reader {
public:
    explicit Reader(const std::vector<std::uint8_t>& b) : b_(b) {}
    // Subtracts instead of adding so that a huge `at` or `n` cannot wrap round: with 100 bytes, at
    // 90 and n 20 compare 20 with the 10 left and fail.
    bool In(std::size_t at, std::size_t n) const { return at <= b_.size() && n <= b_.size() - at; }
    std::uint8_t U8(std::size_t at) const { return b_[at]; }
    std::uint16_t U16(std::size_t at) const { return static_cast<std::uint16_t>((b_[at] << 8) | b_[at + 1]); }
    std::int16_t S16(std::size_t at) const { return static_cast<std::int16_t>(U16(at)); }
    std::uint32_t U32(std::size_t at) const {
        return (std::uint32_t(b_[at]) << 24) | (std::uint32_t(b_[at + 1]) << 16) | (std::uint32_t(b_[at + 2]) << 8) |
               b_[at + 3];
    }

private:
    const std::vector<std::uint8_t>& b_;
};

std::string GlyphError(std::size_t glyph, const char* what) {
    return "glyph " + std::to_string(glyph) + " " + what;
}

// Point data of a simple glyph, or the component records of a composite one, must lie inside the glyph.
std::string CheckGlyph(const Reader& r, std::size_t glyph, std::size_t start, std::size_t end, std::size_t numGlyphs,
                       std::vector<std::uint16_t>& components) {
    if (end - start < 10) return GlyphError(glyph, "is cut short");
    int contours = r.S16(start);
    std::size_t p = start + 10;
    if (contours >= 0) {
        if (p + 2 * std::size_t(contours) + 2 > end) return GlyphError(glyph, "has its contour list cut short");
        // The last entry of the contour list is the index of the last point: 11 there means 12
        // points.
        std::size_t points = contours ? std::size_t(r.U16(p + 2 * std::size_t(contours) - 2)) + 1 : 0;
        p += 2 * std::size_t(contours);
        // No test is needed right here: if the instructions run past the end, the flag loop or the
        // coordinate test below refuses the glyph.
        p += 2 + r.U16(p);  // instructions
        std::size_t xBytes = 0, yBytes = 0;
        for (std::size_t n = 0; n < points;) {
            if (p >= end) return GlyphError(glyph, "has its point flags cut short");
            std::uint8_t flags = r.U8(p++);
            std::size_t repeat = 1;
            // Bit 8 says the next byte holds extra repeats of this flag: 3 there makes it cover 4
            // points. The loop below stops at `points`, so an overlong repeat adds no coordinates.
            if (flags & 8) {
                if (p >= end) return GlyphError(glyph, "has its point flags cut short");
                repeat += r.U8(p++);
            }
            for (std::size_t k = 0; k < repeat && n < points; ++k, ++n) {
                // An axis takes one byte when its short bit is set, none when the value repeats
                // the previous one, else two. Flags 0x12 give 1 byte for x and 2 for y.
                xBytes += (flags & 2) ? 1 : (flags & 16) ? 0 : 2;
                yBytes += (flags & 4) ? 1 : (flags & 32) ? 0 : 2;
            }
        }
        if (p + xBytes + yBytes > end) return GlyphError(glyph, "has its coordinates cut short");
        return {};
    }
    for (;;) {
        if (p + 4 > end) return GlyphError(glyph, "has a component cut short");
        std::uint16_t flags = r.U16(p), index = r.U16(p + 2);
        if (index >= numGlyphs) return GlyphError(glyph, "refers to a glyph that does not exist");
        // Recorded for CheckComposites, which uses the numbers as indices without a test; the
        // range check above makes that valid.
        components.push_back(index);
        // A record is 4 bytes of flags and index, two arguments of 1 or 2 bytes each, then an
        // optional scale of 2, 4 or 8 bytes; flags 0x09 make 4 + 4 + 2 = 10 bytes.
        p += 4 + ((flags & 1) ? 4 : 2);
        p += (flags & 8) ? 2 : (flags & 0x40) ? 4 : (flags & 0x80) ? 8 : 0;
        if (p > end) return GlyphError(glyph, "has a component cut short");
        if (!(flags & 0x20)) return {};
    }
}

// Composite glyphs must not refer to themselves in a loop and must nest at most `kMaxDepth` deep.
std::string CheckComposites(const std::vector<std::vector<std::uint16_t>>& parts) {
    constexpr int kMaxDepth = 16;
    std::vector<int> depth(parts.size(), -1);  // -1 unknown, -2 on the current path
    for (std::size_t root = 0; root < parts.size(); ++root) {
        if (depth[root] >= 0 || parts[root].empty()) continue;
        struct Frame {
            std::size_t glyph, next;
        };
        // A depth-first walk with its own stack, so nested data does not use up the call stack. A
        // glyph is marked -2 while it is on the stack, so meeting such a child means a loop.
        std::vector<Frame> stack{{root, 0}};
        depth[root] = -2;
        while (!stack.empty()) {
            Frame& f = stack.back();
            if (f.next < parts[f.glyph].size()) {
                std::size_t child = parts[f.glyph][f.next++];
                if (depth[child] == -2) return GlyphError(child, "is part of itself");
                if (depth[child] == -1) {
                    if (stack.size() >= kMaxDepth) return GlyphError(root, "nests composites too deep");
                    depth[child] = -2;
                    // push_back may move the frames, so f must not be used after this; the
                    // `continue` fetches it again.
                    stack.push_back({child, 0});
                }
                continue;
            }
            int d = 0;
            for (std::size_t c : parts[f.glyph]) d = std::max(d, depth[c] + 1);
            if (d > kMaxDepth) return GlyphError(f.glyph, "nests composites too deep");
            depth[f.glyph] = d;
            stack.pop_back();
        }
    }
    return {};
}

std::string CheckCmap(const Reader& r, const Table& cmap) {
    if (cmap.length < 4) return "character map cut short";
    std::size_t count = r.U16(cmap.offset + 2), end = cmap.offset + cmap.length;
    if (4 + 8 * count > cmap.length) return "character map directory cut short";
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t sub = cmap.offset + r.U32(cmap.offset + 4 + 8 * i + 4);
        if (sub + 4 > end) return "character map subtable outside its table";
        std::size_t room = end - sub;
        switch (r.U16(sub)) {
            case 0:
                if (room < 262) return "character map (format 0) cut short";
                break;
            case 4: {
                if (room < 14) return "character map (format 4) cut short";
                std::size_t segments = r.U16(sub + 6) / 2;
                if (segments == 0 || 16 + 8 * segments > room) return "character map (format 4) cut short";
                // The rasteriser's binary search trusts these three fields; they must be the exact values.
                std::size_t range = 1, selector = 0;
                // Finds the largest power of two not above `segments`, and its exponent: 5
                // segments give range 4 and selector 2, so the three fields must hold 8, 2 and 2.
                while (range * 2 <= segments) {
                    range *= 2;
                    ++selector;
                }
                if (r.U16(sub + 8) != 2 * range || r.U16(sub + 10) != selector || r.U16(sub + 12) != 2 * (segments - range))
                    return "character map (format 4) has a damaged search header";
                std::size_t ends = sub + 14, starts = ends + 2 * segments + 2, ranges = starts + 4 * segments;
                for (std::size_t s = 0; s < segments; ++s) {
                    std::size_t lo = r.U16(starts + 2 * s), hi = r.U16(ends + 2 * s), ro = r.U16(ranges + 2 * s);
                    if (ro == 0 || hi < lo) continue;
                    // A range offset counts from its own position. Offset 10 for codes 65 to 90
                    // puts the last entry at 60, so 62 bytes from there must exist.
                    if (ranges + 2 * s + ro + 2 * (hi - lo) + 2 > end) return "character map (format 4) points outside";
                }
                break;
            }
            case 6:
                if (room < 10 || 10 + 2 * std::size_t(r.U16(sub + 8)) > room) return "character map (format 6) cut short";
                break;
            case 12:
            case 13:
                if (room < 16 || 16 + 12 * std::size_t(r.U32(sub + 12)) > room)
                    return "character map (format 12) cut short";
                break;
            default: break;  // formats the rasteriser does not read
        }
    }
    return {};
}

}  // namespace

std::string Validate(const std::vector<std::uint8_t>& b, std::size_t offset) {
    Reader r(b);
    if (!r.In(offset, 12)) return "truncated font header";
    std::uint32_t version = r.U32(offset);
    if (version != 0x00010000u && version != 0x74727565u /*true*/ && version != 0x4F54544Fu /*OTTO*/)
        return "not a TrueType/OpenType font";
    std::size_t numTables = r.U16(offset + 4);
    if (numTables == 0) return "font has no tables";
    if (!r.In(offset + 12, numTables * 16)) return "truncated table directory";
    std::map<std::string, Table> tables;
    for (std::size_t i = 0; i < numTables; ++i) {
        std::size_t rec = offset + 12 + i * 16;
        std::string tag(reinterpret_cast<const char*>(&b[rec]), 4);
        Table t{r.U32(rec + 8), r.U32(rec + 12)};
        if (!r.In(t.offset, t.length)) return "table '" + EscapeControl(tag) + "' runs past the end of the file";
        tables[tag] = t;
    }
    for (const char* tag : {"head", "hhea", "hmtx", "maxp", "cmap"})
        if (!tables.count(tag)) return std::string("font has no '") + tag + "' table";
    const Table &head = tables["head"], &hhea = tables["hhea"], &hmtx = tables["hmtx"], &maxp = tables["maxp"];
    if (head.length < 54 || hhea.length < 36 || maxp.length < 6) return "font header tables cut short";
    std::size_t numGlyphs = r.U16(maxp.offset + 4);
    if (numGlyphs == 0) return "font has no glyphs";
    std::size_t numMetrics = r.U16(hhea.offset + 34);
    // Glyphs beyond `numMetrics` store 2 bytes instead of 4: 100 glyphs with 3 metrics need 12 +
    // 194 = 206 bytes. Testing numMetrics > numGlyphs first keeps the unsigned subtraction from
    // wrapping.
    if (numMetrics == 0 || numMetrics > numGlyphs || 4 * numMetrics + 2 * (numGlyphs - numMetrics) > hmtx.length)
        return "horizontal metrics cut short";
    if (std::string why = CheckCmap(r, tables["cmap"]); !why.empty()) return why;

    if (auto kern = tables.find("kern"); kern != tables.end() && kern->second.length >= 4 &&
                                        r.U16(kern->second.offset + 2) >= 1) {
        const Table& k = kern->second;
        // 4 bytes of table header, 14 of the first subtable's header, then 6 per pair: 100 pairs
        // need 618 bytes.
        if (k.length < 18 || 18 + 6 * std::size_t(r.U16(k.offset + 10)) > k.length) return "kerning table cut short";
    }

    if (tables.count("glyf")) {
        if (!tables.count("loca")) return "font has glyph outlines but no 'loca' index";
        const Table &glyf = tables["glyf"], &loca = tables["loca"];
        int format = r.S16(head.offset + 50);
        if (format != 0 && format != 1) return "unknown glyph index format";
        std::size_t entry = format == 0 ? 2 : 4;
        // One entry more than there are glyphs, because a glyph ends where the next one starts;
        // this lets the loop read at(g + 1) for the last glyph.
        if ((numGlyphs + 1) * entry > loca.length) return "glyph index ('loca') cut short";
        auto at = [&](std::size_t i) -> std::size_t {
            // The short format stores half the offset, so an entry of 50 means byte 100.
            return format == 0 ? 2 * std::size_t(r.U16(loca.offset + 2 * i)) : r.U32(loca.offset + 4 * i);
        };
        std::vector<std::vector<std::uint16_t>> parts(numGlyphs);
        for (std::size_t g = 0; g < numGlyphs; ++g) {
            std::size_t start = at(g), end = at(g + 1);
            if (end < start || end > glyf.length) return GlyphError(g, "lies outside the glyph table");
            if (end == start) continue;  // empty glyph
            if (std::string why = CheckGlyph(r, g, glyf.offset + start, glyf.offset + end, numGlyphs, parts[g]);
                !why.empty())
                return why;
        }
        if (std::string why = CheckComposites(parts); !why.empty()) return why;
    } else if (!tables.count("CFF ")) {
        return "font has no glyph outlines";
    }
    return {};
}

}  // namespace engine::fontcheck
