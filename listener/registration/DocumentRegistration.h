#pragma once
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/RegistrationServices.h"

namespace listener {

// Document registration as the main window reaches it. Operations that are not built yet raise
// 0x80004001 (not implemented), so a caller's error routine sees a failure and never a success.
class DocumentRegistration : public RegistrationServices {
public:
    explicit DocumentRegistration(MainWindowServices& window) : m_window(window) {}

    bool LoadControl() override;
    int16_t LoadMapping(const QString& fileName) override;
    bool CollectDefaults() override;
    bool LoadDefaults(const QString& recordType) override;
    void DisplayDefaults() override;
    bool DataDictionaryDescription() override;
    void SaveMappingTemplate() override;
    void tvwDefaults_Click() override;

    void DataRead(vb::Variant& document, const vb::Variant& request, vb::Variant& result) override;
    void DataWrite(const vb::Variant& document, const vb::Variant& request, vb::Variant& result) override;
    void Error(const QString& date, const QString& time, const QString& value, const QString& description,
               const QString& procedure) override;

private:
    MainWindowServices& m_window;
};

} // namespace listener
