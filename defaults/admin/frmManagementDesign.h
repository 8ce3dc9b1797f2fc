#pragma once
// The design of the administration window: where its controls stand (in twips), its toolbar,
// its picture buttons and its menus.
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/MenuDesign.h"

#include <QStyle>

namespace defaults::management {

// The window's frames.
inline constexpr ui::Placement windowDesign[] = {
    {"tabDefaults", nullptr, 120, 780, 10260, 360},
    {"fraDefaults", nullptr, 120, 1140, 10260, 5700},
    {"fraSequenceConfig", nullptr, 120, 1140, 10260, 5700},
};

// The application list, the tree and its buttons in the defaults frame; the editor lays out
// the rest of it.
inline constexpr ui::Placement treeSideDesign[] = {
    {"lblApp", "Application Code", 120, 240, 3600, 240},    {"cboAppCode", nullptr, 120, 480, 3600, 315},
    {"lblTree", "DefaultsConfigured", 120, 900, 3600, 240}, {"tvwDefaults", nullptr, 120, 1140, 3600, 4400},
    {"cmdAddNewDefault", nullptr, 3780, 1140, 420, 420},    {"cmdSaveChanges", nullptr, 3780, 1620, 420, 420},
    {"cmdDelete", nullptr, 3780, 2100, 420, 420},           {"cmdRefreshView", nullptr, 3780, 2580, 420, 420},
    {"cmdCopyDefault", nullptr, 3780, 3060, 420, 420},
};

inline constexpr ui::Placement sequencesDesign[] = {
    {"grdSequences", nullptr, 120, 300, 10020, 5280},
};

// A command shown as a picture: its key (a toolbar's) or name (a button's), its tool tip and
// the standard picture it falls back on.
struct PictureCommand {
    const char* name;
    const char* toolTip;
    QStyle::StandardPixmap picture;
};

inline constexpr PictureCommand toolButtons[] = {
    {"New", "Insert New Default", QStyle::SP_FileIcon},
    {"Delete", "Delete Selected Default", QStyle::SP_TrashIcon},
    {"Save", "Save Data", QStyle::SP_DialogSaveButton},
    {"Spacer1", "", QStyle::SP_CustomBase},
    {"Cut", "Cut Selected Text to Clipboard", QStyle::SP_DialogDiscardButton},
    {"Copy", "Copy Selected Text to Clipboard", QStyle::SP_FileDialogContentsView},
    {"Paste", "Paste Clipboard Contents", QStyle::SP_DialogApplyButton},
};

inline constexpr PictureCommand treeButtons[] = {
    {"cmdAddNewDefault", "Create New Default", QStyle::SP_FileIcon},
    {"cmdSaveChanges", "Save Changes", QStyle::SP_DialogSaveButton},
    {"cmdDelete", "Delete Seleted", QStyle::SP_TrashIcon},
    {"cmdRefreshView", "Refresh Defaults List", QStyle::SP_BrowserReload},
    {"cmdCopyDefault", "Copy Select Default Configuration to New Default", QStyle::SP_FileDialogNewFolder},
};

// A row with no menu is a menu of the bar; the rows after it are its commands.
inline constexpr ui::MenuEntry menuDesign[] = {
    {nullptr, "mnuFile", "&File"},
    {"mnuFile", "mnuFileExit", "&Exit"},
    {nullptr, "mnuEdit", "&Edit"},
    {"mnuEdit", "mnuEditCut", "&Cut"},
    {"mnuEdit", "mnuEditCopy", "&Copy"},
    {"mnuEdit", "mnuEditPaste", "&Paste"},
    {nullptr, "mnuRecord", "&Record"},
    {"mnuRecord", "mnuRecordInsert", "&Insert New Default"},
    {"mnuRecord", "mnuRecordDelete", "&Delete Default"},
};

} // namespace defaults::management
