#pragma once
#include "platform/vb/Variant.h"

#include <QString>

#include <cstdint>

class QTabWidget;

namespace ui {
class ImageList;
class ListView;
class StatusBar;
class TabStrip;
class TextBox;
class TreeView;
} // namespace ui

namespace listener {

// The main window's variables that document registration and the shell both read and write.
struct WindowVariables {
    // The last received document.
    vb::Variant m_objDGXML = vb::Variant::nothing();
    // The type name of the last received document, or of the chosen template.
    QString m_strDocumentType;
    // The chosen record type.
    QString m_strDefaultType;
    // The schema query of the current destination.
    QString m_strSchemaQuery;
};

// What document registration uses of the listener's main window: its error routine, its
// properties, its shared variables and the controls it fills. The main window implements it;
// registration's tests use a window of their own.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // The window's error routine: records nothing, answers vb::ResumeNext.
    virtual int ErrorHandler(const QString& label) = 0;

    virtual bool IsDirty() const = 0;
    virtual void UpdateApplicationState() = 0;
    virtual int32_t ProgramMode() const = 0;

    virtual int32_t DestinationDatabase() const = 0;
    virtual void setDestinationDatabase(int32_t destination) = 0;
    virtual QString ConnectionString() const = 0;
    virtual QString CurrentApplicationCode() const = 0;
    virtual void setCurrentApplicationCode(const QString& code) = 0;
    // Each read also points the template list at the folder.
    virtual QString TemplateStore() = 0;
    virtual uint8_t TruncateStrings() const = 0;
    virtual void setTruncateStrings(uint8_t truncate) = 0;
    virtual QString DDConnectionString() const = 0;
    virtual uint8_t DDInstalled() const = 0;
    virtual int16_t MappingFormLoaded() const = 0;
    virtual void setMappingFormLoaded(int16_t loaded) = 0;

    virtual WindowVariables& variables() = 0;

    virtual ui::ListView* lstControl() = 0;
    virtual ui::TreeView* tvwDefaults() = 0;
    virtual ui::ImageList* ImageList1() = 0;
    virtual ui::TextBox* txtDGData() = 0;
    virtual ui::StatusBar* stbStatusBar() = 0;
    virtual ui::TabStrip* tabOptions() = 0;
    virtual QTabWidget* tabTemplates() = 0;
    virtual ui::TextBox* txtTemplateName() = 0;
};

} // namespace listener
