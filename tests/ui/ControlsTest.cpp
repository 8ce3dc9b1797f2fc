/*
 * Exercises the status bar, tab strip, toolbar, tray icon and image list, each test with controls
 * of its own. The controls that hold items share one contract: an item is found by an index that
 * counts from 1 or by a key whose case does not matter. A bad index raises 35600, an unknown key
 * 35601 and a key already taken 35602. Signals are caught by lambdas that count or list them, and
 * a handler's failure is looked up in the fixture's routed errors.
 */
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/StatusBar.h"
#include "platform/ui/TabStrip.h"
#include "platform/ui/Toolbar.h"
#include "platform/ui/TrayIcon.h"
#include "platform/vb/Error.h"

#include <QAction>
#include <QPixmap>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::UiTest;

class ControlsTest : public UiTest { };

TEST_F(ControlsTest, StatusBarPanelsByKeyAndIndex)
{
    StatusBar bar(QStringLiteral("stbStatusBar"));
    // This panel has an empty key, so the test reaches it by its index, 1.
    bar.addPanel(QString(), QStringLiteral("ZuduZuru"));
    bar.addPanel(QStringLiteral("monitoring"));
    bar.panel(QStringLiteral("Monitoring"))->setText(QStringLiteral("Auto Register"));
    EXPECT_EQ(bar.panel(2)->Text(), QStringLiteral("Auto Register"));
    EXPECT_EQ(bar.panel(1)->Text(), QStringLiteral("ZuduZuru"));
    // Differs from the second panel's key only in case, so it counts as taken. The refused panel
    // must not be added: the count below is still 2.
    EXPECT_EQ(errorOf([&] { bar.addPanel(QStringLiteral("MONITORING")); }), 35602);
    EXPECT_EQ(errorOf([&] { bar.panel(QStringLiteral("other")); }), 35601);
    EXPECT_EQ(errorOf([&] { bar.panel(3); }), 35600);
    EXPECT_EQ(bar.panelCount(), 2);
}

TEST_F(ControlsTest, TabStripSelectsByIndexAndKeyAndRaisesClick)
{
    TabStrip tabs(QStringLiteral("tabDefaults"));
    tabs.addTab(QStringLiteral("DefConfig"), QStringLiteral("Defaults Configuration"),
                QStringLiteral("Setup and Configure Defaults"));
    tabs.addTab(QStringLiteral("SeqConfig"), QStringLiteral("Sequence Configuration"));
    int clicks = 0;
    QObject::connect(&tabs, &TabStrip::Click, [&] { ++clicks; });
    // tabIndex turns the key into 2, the index setSelectedIndex expects. Selecting by code raises
    // Click too, unlike a choice by code in the data combo.
    tabs.setSelectedIndex(tabs.tabIndex(QStringLiteral("seqconfig")));
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(tabs.selectedIndex(), 2);
    EXPECT_EQ(tabs.selectedKey(), QStringLiteral("SeqConfig"));
    EXPECT_EQ(tabs.selectedCaption(), QStringLiteral("Sequence Configuration"));
    // The tool tip is asked for by a position that counts from 0, so 0 is the tab that
    // selectedIndex would call 1.
    EXPECT_EQ(tabs.tabToolTip(0), QStringLiteral("Setup and Configure Defaults"));
    EXPECT_EQ(errorOf([&] { tabs.addTab(QStringLiteral("DEFCONFIG"), QStringLiteral("x")); }), 35602);
    EXPECT_EQ(errorOf([&] { tabs.tabIndex(QStringLiteral("Nope")); }), 35601);
    EXPECT_EQ(errorOf([&] { tabs.setSelectedIndex(0); }), 35600);
}

TEST_F(ControlsTest, ToolbarButtonsClickByKey)
{
    ImageList images(QStringLiteral("imgToolbar"));
    QPixmap p(16, 16);
    p.fill(Qt::black);
    images.add(QStringLiteral("New"), QIcon(p));
    Toolbar bar(QStringLiteral("ctlToolBar"));
    // The toolbar is given only the address of the list. The list is declared first and so is
    // destroyed after the toolbar.
    bar.setImageList(&images);
    bar.addButton(QStringLiteral("New"), QString(), tbrDefault, QStringLiteral("New"),
                  QStringLiteral("Insert New Default"));
    // A separator takes up an index like a button does, which makes Save button 3 below.
    bar.addButton(QStringLiteral("Spacer1"), QString(), tbrSeparator);
    bar.addButton(QStringLiteral("Save"), QStringLiteral("Save"));
    QStringList clicked;
    QObject::connect(&bar, &Toolbar::ButtonClick, [&](const QString& key) {
        // The key is noted before the throw, so Save appears among the clicks even though its
        // action fails.
        clicked << key;
        if (key == QLatin1String("Save"))
            throw vb::Error(3704); // a failing action is routed, not thrown into Qt
    });
    bar.button(QStringLiteral("new"))->trigger();
    bar.button(3)->trigger();
    bar.button(QStringLiteral("Spacer1"))->trigger(); // separators never click
    EXPECT_EQ(clicked, QStringList({QStringLiteral("New"), QStringLiteral("Save")}));
    EXPECT_EQ(bar.button(1)->toolTip(), QStringLiteral("Insert New Default"));
    EXPECT_EQ(routedErrors().size(), 1);
    EXPECT_EQ(errorOf([&] { bar.addButton(QStringLiteral("SAVE")); }), 35602);
    EXPECT_EQ(errorOf([&] { bar.button(QStringLiteral("Cut")); }), 35601);
}

TEST_F(ControlsTest, NullTrayDeliversClicksAndKeepsItsTip)
{
    auto tray = createTrayIcon();
    // Must hold before the static_casts below, which treat the icon as a NullTrayIcon without
    // checking.
    ASSERT_NE(dynamic_cast<NullTrayIcon*>(tray.get()), nullptr); // no notification area offscreen
    tray->setToolTip(QStringLiteral("Quorvane Portvigil"));
    tray->show();
    QList<TrayIcon::Click> clicks;
    QObject::connect(tray.get(), &TrayIcon::clicked, [&](TrayIcon::Click c) { clicks << c; });
    static_cast<NullTrayIcon&>(*tray).click(TrayIcon::Click::Left);
    static_cast<NullTrayIcon&>(*tray).click(TrayIcon::Click::Right);
    EXPECT_EQ(clicks, QList<TrayIcon::Click>({TrayIcon::Click::Left, TrayIcon::Click::Right}));
    EXPECT_TRUE(tray->isVisible());
    EXPECT_EQ(tray->toolTip(), QStringLiteral("Quorvane Portvigil"));
    tray->hide();
    EXPECT_FALSE(tray->isVisible());
}

TEST_F(ControlsTest, ImageListByIndexAndKey)
{
    ImageList images(QStringLiteral("ImageList1"));
    QPixmap p(8, 8);
    p.fill(Qt::red);
    // add returns the index of the new picture, counted from 1.
    EXPECT_EQ(images.add(QStringLiteral("Field"), QIcon(p)), 1);
    EXPECT_EQ(images.add(QString(), QIcon(p)), 2);
    EXPECT_FALSE(images.picture(2).isNull());
    EXPECT_FALSE(images.picture(QStringLiteral("FIELD")).isNull());
    // Index 0 means no picture and gives a null one without an error, while 3, one past the two
    // pictures, raises 35600 below.
    EXPECT_TRUE(images.picture(0).isNull());
    EXPECT_EQ(errorOf([&] { images.add(QStringLiteral("field"), QIcon(p)); }), 35602);
    EXPECT_EQ(errorOf([&] { images.picture(3); }), 35600);
    EXPECT_EQ(errorOf([&] { images.picture(QStringLiteral("DataSet")); }), 35601);
}

} // namespace
