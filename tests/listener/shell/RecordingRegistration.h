#pragma once
// A document registration double for the shell's tests: it records the calls the main window
// makes and answers what the test asks for.
#include "listener/registration/RegistrationServices.h"

#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"

#include <QStringList>

#include <functional>
#include <optional>

namespace shelltest {

class RecordingRegistration : public listener::RegistrationServices {
public:
    explicit RecordingRegistration(QStringList& calls) : m_calls(calls) { }

    // What CollectDefaults answers; none makes it fail.
    std::optional<bool> collectDefaults = true;
    // Runs inside DataRead, before the result is set.
    std::function<void()> whileReading;
    // What DataRead puts into the result; none makes it fail.
    std::optional<int32_t> readResult = -1;

    bool LoadControl() override { return record("LoadControl"), true; }
    int16_t LoadMapping(const QString& fileName) override { return record("LoadMapping " + fileName), 0; }
    bool CollectDefaults() override
    {
        record("CollectDefaults");
        if (!collectDefaults)
            throw vb::Error(3709);
        return *collectDefaults;
    }
    bool LoadDefaults(const QString& recordType) override { return record("LoadDefaults " + recordType), true; }
    void DisplayDefaults() override { record("DisplayDefaults"); }
    bool DataDictionaryDescription() override { return record("DataDictionaryDescription"), true; }
    void SaveMappingTemplate() override { record("SaveMappingTemplate"); }
    void tvwDefaults_Click() override { record("tvwDefaults_Click"); }

    void DataRead(vb::Variant& document, const vb::Variant& request, vb::Variant& result) override
    {
        record("DataRead " + vb::CStr(document) + " " + vb::CStr(request));
        if (whileReading)
            whileReading();
        if (!readResult)
            throw vb::Error(91);
        result = *readResult;
    }
    void DataWrite(const vb::Variant& document, const vb::Variant&, vb::Variant&) override
    {
        record("DataWrite " + vb::CStr(document));
    }
    void Error(const QString&, const QString&, const QString&, const QString& description, const QString&) override
    {
        record("Error " + description);
    }

private:
    void record(const QString& call) { m_calls << call; }
    QStringList& m_calls;
};

} // namespace shelltest
