#pragma once
#include "listener/registration/RegistrationSettings.h"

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

// What document registration needs of a window: its error routine, the status text, the
// settings it registers with and the two values it writes back (the application code a record
// type or template names, and the shared variables with the chosen record type). The main
// window implements it through MainWindowControls; registration's own tests use a small double
// that runs without a window system.
class MainWindowServices {
public:
    virtual ~MainWindowServices() = default;

    // The window's error routine: records nothing, answers vb::ResumeNext.
    virtual int ErrorHandler(const QString& label) = 0;

    // The status text (the main window's "monitoring" panel).
    virtual void setStatus(const QString& text) = 0;
    virtual QString statusText() const = 0;

    // The settings as they stand now. Reading them has no effect on the window.
    virtual RegistrationSettings settings() const = 0;
    // The template store; each read also points the window's template list at the folder.
    virtual QString TemplateStore() = 0;
    virtual void setCurrentApplicationCode(const QString& code) = 0;

    virtual WindowVariables& variables() = 0;
};

// The rest of the main window that the registration's window glue (DocumentRegistration, the
// column list's view, the mapping builder) works with: the program mode, the edited state and
// the controls it fills and switches between.
class MainWindowControls : public MainWindowServices {
public:
    virtual bool IsDirty() const = 0;
    virtual void UpdateApplicationState() = 0;
    virtual int32_t ProgramMode() const = 0;

    virtual void setDestinationDatabase(int32_t destination) = 0;
    // As setDestinationDatabase, the column list emptied only when `emptyColumnList`: a caller
    // that shows the destination's columns in it straight after leaves the list to that.
    virtual void setDestinationDatabase(int32_t destination, bool emptyColumnList) = 0;
    virtual void setTruncateStrings(uint8_t truncate) = 0;
    virtual int16_t MappingFormLoaded() const = 0;
    virtual void setMappingFormLoaded(int16_t loaded) = 0;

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
