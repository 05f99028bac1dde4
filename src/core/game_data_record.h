#pragma once
// Base of every data-table row class and its field types. A record is a value built fresh for each look-up:
// the data file's row, then every saved value from the key-value store (key = row key + "_" + field name),
// so a saved value always wins. Every field write goes through its setter, which writes through to the store
// at once and writes nothing when the value is unchanged.
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include "engine/base/math.h"

class GameDataRecord;

// One field of a record: its name and how it loads from the data file and from the store.
class RecordFieldBase {
public:
    RecordFieldBase(GameDataRecord& owner, const char* name);
    virtual ~RecordFieldBase() = default;
    RecordFieldBase(const RecordFieldBase&) = delete;
    RecordFieldBase& operator=(const RecordFieldBase&) = delete;

    // The field name as spelled in the data file and in store keys.
    const char* name() const { return name_; }
    // The store key of this field: row key + "_" + field name.
    std::string StoreKey() const;
    // Copies the value from the data file's row (absent fields keep their current value).
    virtual void LoadFromData(const std::string& rowKey) = 0;
    // Re-reads the value from the store, the current value serving as the default.
    virtual void LoadFromSaved() = 0;

protected:
    GameDataRecord& owner_;
    const char* name_;
};

// A scalar field: bool, int, float, string (written through) or Color (data file only, never written).
template <class T>
class RecordField final : public RecordFieldBase {
public:
    using RecordFieldBase::RecordFieldBase;

    const T& Get() const { return value_; }
    operator const T&() const { return value_; }
    // Stores the value and writes it to the store; does nothing when it equals the current value.
    void Set(const T& value);
    RecordField& operator=(const T& value) {
        Set(value);
        return *this;
    }

    void LoadFromData(const std::string& rowKey) override;
    void LoadFromSaved() override;

private:
    T value_{};
};

// A reference to a row of another table, stored as that row's key; the record is built on first read.
template <class T>
class RecordRef final : public RecordFieldBase {
public:
    using RecordFieldBase::RecordFieldBase;

    // The referenced record (a fresh look-up on first read), or null when the field names no row.
    std::shared_ptr<T> Get() const;
    std::shared_ptr<T> operator->() const { return Get(); }
    explicit operator bool() const { return !key_.empty(); }
    // The referenced row's key ("" for none).
    const std::string& key() const { return key_; }
    // Points the field at a record and writes its key through. No record is refused (logged, nothing stored);
    // the record already held (same object) writes nothing.
    void Set(std::shared_ptr<T> record);
    RecordRef& operator=(std::shared_ptr<T> record) {
        Set(std::move(record));
        return *this;
    }

    void LoadFromData(const std::string& rowKey) override;
    void LoadFromSaved() override;

private:
    std::string key_;
    mutable std::shared_ptr<T> record_;
    mutable bool resolved_ = false;
};

// A list of references (data file only, never written).
template <class T>
class RecordRefList final : public RecordFieldBase {
public:
    using RecordFieldBase::RecordFieldBase;

    // The referenced records in order (built on first read).
    const std::vector<std::shared_ptr<T>>& Get() const;
    // The referenced rows' keys in order.
    const std::vector<std::string>& keys() const { return keys_; }
    size_t size() const { return keys_.size(); }

    void LoadFromData(const std::string& rowKey) override;
    void LoadFromSaved() override {}

private:
    std::vector<std::string> keys_;
    mutable std::vector<std::shared_ptr<T>> records_;
    mutable bool resolved_ = false;
};

class GameDataRecord {
public:
    GameDataRecord() = default;
    virtual ~GameDataRecord() = default;
    GameDataRecord(const GameDataRecord&) = delete;
    GameDataRecord& operator=(const GameDataRecord&) = delete;

    // The row key; empty until the row is loaded.
    std::string Key;

    // The table this record class reads.
    virtual const char* TableName() const = 0;
    // Sets Key, copies every field from the data file's row, then LoadFromSavedData.
    virtual void LoadFromDict(const std::string& rowKey);
    // Sets Key and re-reads every field from the store, each field's current value being the default.
    virtual void LoadFromSavedData(const std::string& rowKey);

    // Builds the record of type T for a key: the data row when the file holds it, else only saved values (a
    // record of zero values). Null only when the data tables could not be loaded.
    template <class T>
    static std::shared_ptr<T> Lookup(const std::string& rowKey) {
        if (!TablesReady()) return nullptr;
        auto r = std::make_shared<T>();
        if (RowExists(rowKey)) r->LoadFromDict(rowKey);
        else r->LoadFromSavedData(rowKey);
        return r;
    }

    // The fields of this record in declaration order.
    const std::vector<RecordFieldBase*>& fields() const { return fields_; }

private:
    friend class RecordFieldBase;
    static bool TablesReady();
    static bool RowExists(const std::string& rowKey);
    std::vector<RecordFieldBase*> fields_;
};

// ---- store and data-file access shared by the field templates ----
namespace record_io {
bool ReadData(const std::string& row, const char* field, bool& out);
bool ReadData(const std::string& row, const char* field, int& out);
bool ReadData(const std::string& row, const char* field, float& out);
bool ReadData(const std::string& row, const char* field, std::string& out);
bool ReadData(const std::string& row, const char* field, engine::Color& out);
bool ReadDataRef(const std::string& row, const char* field, std::string& out);
bool ReadDataRefList(const std::string& row, const char* field, std::vector<std::string>& out);
void ReadSaved(const std::string& key, bool& value);
void ReadSaved(const std::string& key, int& value);
void ReadSaved(const std::string& key, float& value);
void ReadSaved(const std::string& key, std::string& value);
inline void ReadSaved(const std::string&, engine::Color&) {}  // colours are never saved
void WriteSaved(const std::string& key, bool value);
void WriteSaved(const std::string& key, int value);
void WriteSaved(const std::string& key, float value);
void WriteSaved(const std::string& key, const std::string& value);
void LogNullReference(const std::string& storeKey);
}  // namespace record_io

// ---- template definitions ----

template <class T>
void RecordField<T>::Set(const T& value) {
    static_assert(!std::is_same_v<T, engine::Color>, "colour fields hold their data-file values");
    if (value_ == value) return;
    value_ = value;
    record_io::WriteSaved(StoreKey(), value_);
}

template <class T>
void RecordField<T>::LoadFromData(const std::string& rowKey) {
    record_io::ReadData(rowKey, name_, value_);
}

template <class T>
void RecordField<T>::LoadFromSaved() {
    record_io::ReadSaved(StoreKey(), value_);
}

template <class T>
std::shared_ptr<T> RecordRef<T>::Get() const {
    if (!resolved_) {
        record_ = key_.empty() ? nullptr : GameDataRecord::Lookup<T>(key_);
        resolved_ = true;
    }
    return record_;
}

template <class T>
void RecordRef<T>::Set(std::shared_ptr<T> record) {
    if (!record) {
        record_io::LogNullReference(StoreKey());
        return;
    }
    if (resolved_ && record == record_) return;
    record_ = std::move(record);
    resolved_ = true;
    key_ = record_->Key;
    record_io::WriteSaved(StoreKey(), key_);
}

template <class T>
void RecordRef<T>::LoadFromData(const std::string& rowKey) {
    if (record_io::ReadDataRef(rowKey, name_, key_)) resolved_ = false;
}

template <class T>
void RecordRef<T>::LoadFromSaved() {
    std::string before = key_;
    record_io::ReadSaved(StoreKey(), key_);
    if (key_ != before) resolved_ = false;
}

template <class T>
const std::vector<std::shared_ptr<T>>& RecordRefList<T>::Get() const {
    if (!resolved_) {
        records_.clear();
        records_.reserve(keys_.size());
        for (const auto& k : keys_) records_.push_back(GameDataRecord::Lookup<T>(k));
        resolved_ = true;
    }
    return records_;
}

template <class T>
void RecordRefList<T>::LoadFromData(const std::string& rowKey) {
    if (record_io::ReadDataRefList(rowKey, name_, keys_)) resolved_ = false;
}
