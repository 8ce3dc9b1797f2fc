#pragma once
// The design of the listener's main window: its tabs, the cells of the templates and settings
// frames, the captions of its option arrays and list columns, and its menus.
#include "listener/shell/GridDesign.h"

#include "platform/ui/MenuDesign.h"

namespace listener::design {

// The tab strip: key and caption of each tab, in order.
struct Tab {
    const char* key;
    const char* caption;
};
inline constexpr Tab tabs[] = {
    {"Monitor", "Monitor"},
    {"Templates", "Templates"},
    {"TarnSUITESettings", "TarnSUITE Settings"},
};

// The monitor frame's mode options, indexed from 1.
inline constexpr const char* modeCaptions[] = {"Manual Register", "Auto Register", "Configure"};

// The templates frame: the template store, its templates, and the destination's columns with
// the record types.
inline constexpr GridPlacement templatesFrame[] = {
    {"txtApplicationStore", nullptr, nullptr, 0, 1, 1, 2},
    {"imgFiles", nullptr, nullptr, 0, 3, 1, 1},
    {"txtTemplateName", nullptr, nullptr, 1, 2, 1, 2},
    {"fleTemplates", nullptr, nullptr, 2, 0, 1, 1},
    {"tabTemplates", nullptr, nullptr, 2, 1, 1, 3},
    {"lblApplicationStore", "Application Store:", "txtApplicationStore", 0, 0, 1, 1},
    {"lblAvailableTemplates", "Available templates", "fleTemplates", 1, 0, 1, 1},
    {"lblTemplateName", "Template name:", "txtTemplateName", 1, 1, 1, 1},
};
inline constexpr GridStretch templatesStretch{2, 2};

// The column list's headers.
inline constexpr const char* columnHeaders[] = {"Columns",  "Sample data", "Mapped column", "Default",
                                                "Datatype", "Allow Nulls", "Length"};

// The settings frame: the server command, the data dictionary, truncation and the destination.
inline constexpr GridPlacement settingsFrame[] = {
    {"txtDataServerPath", nullptr, nullptr, 0, 1, 1, 1},
    {"chkDDInstalled", nullptr, nullptr, 1, 0, 1, 3},
    {"txtDDConnectionString", nullptr, nullptr, 2, 1, 1, 1},
    {"imgDDConnections", nullptr, nullptr, 2, 2, 1, 1},
    {"chkTruncateStrings", nullptr, nullptr, 3, 0, 1, 3},
    {"frmDestination", nullptr, nullptr, 4, 0, 1, 3},
    {"lblDataServerPath", "Data Server Path", "txtDataServerPath", 0, 0, 1, 1},
    {"lblDDConnectionString", "Data Dictionary connection string", "txtDDConnectionString", 2, 0, 1, 1},
};
inline constexpr GridStretch settingsStretch{1, 5};

// The destination group: its two options fill the first row, one column each.
inline constexpr const char* destinationCaptions[] = {"TarnCONTROL", "TarnPLANNING"};
inline constexpr GridPlacement destinationGroup[] = {
    {"txtCurrentApplicationCode", nullptr, nullptr, 1, 1, 1, 1},
    {"txtConnectionString", nullptr, nullptr, 2, 1, 1, 1},
    {"imgConnections", nullptr, nullptr, 2, 2, 1, 1},
    {"lblCurrentApplicationCode", "Current Application Code", "txtCurrentApplicationCode", 1, 0, 1, 1},
    {"lblConnectionString", "Connection String", "txtConnectionString", 2, 0, 1, 1},
};
inline constexpr GridStretch destinationStretch{1, -1};

// The menus. A row with no menu is a menu of the bar; the rows after it are its commands.
inline constexpr ui::MenuEntry menus[] = {
    {nullptr, "mnuFile", "&File"},
    {"mnuFile", "mnuMinToTray", "&Minimise to Tray"},
    {"mnuFile", "mnuSave", "&Save Template"},
    {nullptr, "ZuduZuru", "&ZuduZuru"},
    {"ZuduZuru", "mnuStartServer", "Start Data&Gate server"},
    {nullptr, "mnuHelp", "&Help"},
    {"mnuHelp", "mnuHelpAbout", "&About"},
};

} // namespace listener::design
