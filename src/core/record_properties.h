#pragma once
// Field interfaces: one per field name shared by several tables, with a read and a write of that field, so
// generic code (unlock-all panels, icon lists) works on any record that has the field. The record classes
// implement them over their own fields (writes go through the field's setter).
#include <memory>
#include <string>

class UnLockItemRecord;

#define PARKSIM_RECORD_PROPERTY(Interface, Type, Name)        \
    class Interface {                                         \
    public:                                                   \
        virtual ~Interface() = default;                       \
        /* The field's value. */                              \
        virtual Type Get##Name() const = 0;                   \
        /* Writes the field through (nothing when equal). */  \
        virtual void Set##Name(Type value) = 0;               \
    }

PARKSIM_RECORD_PROPERTY(IRecordPropertyIsunlock, bool, Isunlock);
PARKSIM_RECORD_PROPERTY(IRecordPropertyMoney, int, Money);
PARKSIM_RECORD_PROPERTY(IRecordPropertyIcon, std::string, Icon);
PARKSIM_RECORD_PROPERTY(IRecordPropertyInfo, std::string, Info);
PARKSIM_RECORD_PROPERTY(IRecordPropertyShowName, std::string, ShowName);
PARKSIM_RECORD_PROPERTY(IRecordPropertyTypeName, std::string, TypeName);
PARKSIM_RECORD_PROPERTY(IRecordPropertyUnLockItem, std::shared_ptr<UnLockItemRecord>, UnLockItem);

#undef PARKSIM_RECORD_PROPERTY

// Implements a property interface in a record class over its field member.
#define PARKSIM_IMPLEMENT_PROPERTY(Type, Name, member)                   \
    Type Get##Name() const override { return member.Get(); }             \
    void Set##Name(Type value) override { member.Set(std::move(value)); }
