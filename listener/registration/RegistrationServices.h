#pragma once
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

namespace listener {

// What the listener shell calls of document registration: the column list, template and
// defaults operations of the main window, and the handlers of the ZuduZuru listener object's
// events. DocumentRegistration implements it; the shell's tests use a recording double.
class RegistrationServices {
public:
    virtual ~RegistrationServices() = default;

    // Fills the column list from the destination table; false when the database cannot be read.
    virtual bool LoadControl() = 0;
    // Loads a mapping template: 0 loaded, -1/-2 template and columns disagree, -3 no header,
    // -4 no such file.
    virtual int16_t LoadMapping(const QString& fileName) = 0;
    // Reads the record types of the current application; false when none could be read.
    virtual bool CollectDefaults() = 0;
    virtual bool LoadDefaults(const QString& recordType) = 0;
    // Rebuilds the record-type tree and runs its click handler.
    virtual void DisplayDefaults() = 0;
    virtual bool DataDictionaryDescription() = 0;
    virtual void SaveMappingTemplate() = 0;
    // The record-type tree's click handler.
    virtual void tvwDefaults_Click() = 0;

    // The events of ZuduZuru's listener object. `result` is the caller's by-reference result.
    virtual void DataRead(vb::Variant& document, const vb::Variant& request, vb::Variant& result) = 0;
    virtual void DataWrite(const vb::Variant& document, const vb::Variant& request, vb::Variant& result) = 0;
    virtual void Error(const QString& date, const QString& time, const QString& value, const QString& description,
                       const QString& procedure) = 0;
};

} // namespace listener
