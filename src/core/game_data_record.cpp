/*
 * Fills records from two sources: the data file's row first, then the saved values on top. Fields
 * register themselves with their record on construction, which lets the load functions walk them
 * without knowing the concrete class. The record_io overloads choose the table or store call by
 * value type for the field templates.
 */
#include "core/game_data_record.h"

#include "core/game_data_extensions.h"
#include "engine/base/log.h"
#include "engine/data/data_tables.h"
#include "engine/data/prefs.h"

// Keeps a raw pointer to this field in the record, which is valid because neither fields nor
// records can be copied.
RecordFieldBase::RecordFieldBase(GameDataRecord& owner, const char* name) : owner_(owner), name_(name) {
    owner.fields_.push_back(this);
}

// Uses the record's current Key, so Key must be set before a field is loaded from the store or
// written. Key "Car1" and field "Price" give "Car1_Price".
std::string RecordFieldBase::StoreKey() const { return owner_.Key + "_" + name_; }

void GameDataRecord::LoadFromDict(const std::string& rowKey) {
    Key = rowKey;
    for (RecordFieldBase* f : fields_) f->LoadFromData(rowKey);
    // Runs after the file pass, whose values serve as defaults: 100 in the file and 250 saved
    // gives 250; with nothing saved it stays 100.
    LoadFromSavedData(rowKey);
}

void GameDataRecord::LoadFromSavedData(const std::string& rowKey) {
    Key = rowKey;
    for (RecordFieldBase* f : fields_) f->LoadFromSaved();
}

bool GameDataRecord::TablesReady() { return GameDataExtensions::InitDataTables(); }

// Asks the tables directly, so a missing row logs no warning, unlike GameDataExtensions::ExistKey.
bool GameDataRecord::RowExists(const std::string& rowKey) { return engine::DataTables::ExistKey(rowKey); }

namespace record_io {
using engine::DataTables;
using engine::Prefs;

bool ReadData(const std::string& row, const char* field, bool& out) { return DataTables::TryGetBool(row, field, out); }
bool ReadData(const std::string& row, const char* field, int& out) { return DataTables::TryGetInt(row, field, out); }
bool ReadData(const std::string& row, const char* field, float& out) { return DataTables::TryGetFloat(row, field, out); }
bool ReadData(const std::string& row, const char* field, std::string& out) {
    return DataTables::TryGetString(row, field, out);
}
bool ReadData(const std::string& row, const char* field, engine::Color& out) {
    return DataTables::TryGetColor(row, field, out);
}
bool ReadDataRef(const std::string& row, const char* field, std::string& out) {
    return DataTables::TryGetReference(row, field, out);
}
bool ReadDataRefList(const std::string& row, const char* field, std::vector<std::string>& out) {
    return DataTables::TryGetReferenceList(row, field, out);
}

// Bools are stored as the ints 1 and 0.
void ReadSaved(const std::string& key, bool& value) { value = Prefs::GetInt(key, value ? 1 : 0) != 0; }
void ReadSaved(const std::string& key, int& value) { value = Prefs::GetInt(key, value); }
void ReadSaved(const std::string& key, float& value) { value = Prefs::GetFloat(key, value); }
// Also serves RecordRef, whose saved value is the referenced row's key.
void ReadSaved(const std::string& key, std::string& value) { value = Prefs::GetString(key, value); }
void WriteSaved(const std::string& key, bool value) { Prefs::SetInt(key, value ? 1 : 0); }
void WriteSaved(const std::string& key, int value) { Prefs::SetInt(key, value); }
void WriteSaved(const std::string& key, float value) { Prefs::SetFloat(key, value); }
void WriteSaved(const std::string& key, const std::string& value) { Prefs::SetString(key, value); }

void LogNullReference(const std::string& storeKey) {
    engine::LogError("Reference " + storeKey + " cannot be set to no row; nothing stored.");
}
}  // namespace record_io
