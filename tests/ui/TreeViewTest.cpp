/*
 * Tests a tree whose nodes are found by key and linked by parent, child and sibling. The fixture
 * gives the tree a list of three coloured pictures, so a node's state can be read from the colour
 * of its icon. The tests build trees with each kind of relation, provoke the errors for bad keys
 * and pictures, free keys by removing and clearing, and follow the selection made by code,
 * keyboard and mouse. Keys ignore case throughout.
 */
#include "tests/fixtures/qt/RaisedError.h"
#include "tests/fixtures/ui/UiTest.h"

#include "platform/ui/ImageList.h"
#include "platform/ui/TreeView.h"

#include <QPixmap>
#include <QTest>

namespace {

using quorvane::test::errorOf;
using namespace ui;
using quorvane::test::UiTest;

// A plain square of one colour, so that a single pixel tells which picture is shown.
QIcon filled(Qt::GlobalColor colour)
{
    QPixmap p(16, 16);
    p.fill(colour);
    return QIcon(p);
}

class TreeViewTest : public UiTest {
protected:
    TreeViewTest()
    {
        // Pictures are numbered from 1 in the order they are added: 1 is yellow, 2 blue and 3
        // green. The tests rely on these numbers, so the order must stay.
        images.add(QStringLiteral("OFolder"), filled(Qt::yellow));
        images.add(QStringLiteral("DataSet"), filled(Qt::blue));
        images.add(QStringLiteral("Field"), filled(Qt::green));
        tree.setImageList(&images);
        tree.resize(300, 300);
        tree.show();
    }

    // Texts of the children of a node (or of the top level), in order, by following Next.
    static QStringList chain(Node* first)
    {
        QStringList texts;
        for (Node* n = first; n; n = n->Next())
            texts << n->Text();
        return texts;
    }

    // Declared before the tree, which is given its address, so the pictures outlive the tree.
    ImageList images{QStringLiteral("imgForTree")};
    TreeView tree{QStringLiteral("tvwDefaults")};
};

TEST_F(TreeViewTest, NodesAreLinkedAsVbsAre)
{
    // With no relative named, the node goes to the top level.
    Node* root =
        tree.add(QString(), 0, QStringLiteral("Root"), QStringLiteral("Building control"), QStringLiteral("OFolder"));
    root->setExpanded(true);
    tree.add(QStringLiteral("Root"), tvwChild, QStringLiteral("BCA"), QStringLiteral("A"), QStringLiteral("DataSet"));
    tree.add(QStringLiteral("Root"), tvwChild, QStringLiteral("BCB"), QStringLiteral("B"), QStringLiteral("DataSet"));
    tree.add(QStringLiteral("BCA"), tvwChild, QStringLiteral("BCAx"), QStringLiteral("x"), 3);
    tree.add(QStringLiteral("BCA"), tvwChild, QStringLiteral("BCAy"), QStringLiteral("y"), 3);
    tree.add(QStringLiteral("BCB"), tvwChild, QStringLiteral("BCBx"), QStringLiteral("x"), 3);
    // The relation places a new node among the siblings of the one named. Under Root, the order
    // goes from A, B to A, 0, B, then first, A, 0, B, then first, A, next, 0, B, and at last
    // "last" goes to the end.
    tree.add(QStringLiteral("BCB"), tvwPrevious, QStringLiteral("BC0"), QStringLiteral("0"));
    tree.add(QStringLiteral("BCA"), tvwFirst, QStringLiteral("BCfirst"), QStringLiteral("first"));
    tree.add(QStringLiteral("BCA"), tvwNext, QStringLiteral("BCnext"), QStringLiteral("next"));
    tree.add(QStringLiteral("BCA"), tvwLast, QStringLiteral("BClast"), QStringLiteral("last"));

    // The count takes in every level: Root, its six children and the three nodes below those.
    EXPECT_EQ(tree.count(), 10);
    EXPECT_EQ(chain(root->Child()), QStringList({"first", "A", "next", "0", "B", "last"}));
    Node* x = tree.node(QStringLiteral("bcbx")); // keys ignore case
    EXPECT_EQ(x->Parent()->Key(), QStringLiteral("BCB"));
    EXPECT_EQ(x->Parent()->Parent(), root);
    EXPECT_EQ(root->Parent(), nullptr);
    // Only direct children count, here x and y.
    EXPECT_EQ(tree.node(QStringLiteral("BCA"))->Children(), 2);
    EXPECT_EQ(tree.node(QStringLiteral("BCAy"))->Previous()->Text(), QStringLiteral("x"));
    EXPECT_EQ(tree.node(QStringLiteral("BCAy"))->Next(), nullptr);
    EXPECT_TRUE(root->Expanded());
    // A picture set by number reads back as that number, not as its key.
    EXPECT_EQ(x->Image(), QVariant(3));
    EXPECT_FALSE(x->icon(0).isNull());
}

TEST_F(TreeViewTest, KeysAreUniqueAndLookupsOfMissingKeysFail)
{
    tree.add(QString(), 0, QStringLiteral("Root"), QStringLiteral("Root"));
    tree.add(QStringLiteral("Root"), tvwChild, QStringLiteral("A_P"), QStringLiteral("A"));
    struct Case {
        const char* what;
        std::function<void()> call;
        int error;
    };
    // All cases run on the same two nodes. "a_p" and "ROOT" clash with "A_P" and "Root" because
    // case is ignored. The numbers tell the faults apart: 35602 for a key in use, 35601 for a key
    // not found, and 35600 for a picture number beyond the three in the list.
    const Case cases[] = {
        {"duplicate key",
         [&] { tree.add(QStringLiteral("Root"), tvwChild, QStringLiteral("a_p"), QStringLiteral("A")); }, 35602},
        {"duplicate key set later", [&] { tree.node(QStringLiteral("A_P"))->setKey(QStringLiteral("ROOT")); }, 35602},
        {"lookup of a missing key", [&] { tree.node(QStringLiteral("B_P")); }, 35601},
        {"relative that does not exist",
         [&] { tree.add(QStringLiteral("B_P"), tvwChild, QStringLiteral("B_VALUE0"), QStringLiteral("v")); }, 35601},
        {"picture index out of range", [&] { tree.add(QString(), 0, QStringLiteral("P"), QStringLiteral("p"), 9); },
         35600},
        {"picture key unknown", [&] { tree.node(QStringLiteral("A_P"))->setImage(QStringLiteral("Nope")); }, 35601},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf(c.call), c.error) << c.what;
    // The add with picture 9 must not leave a node behind either, so the picture has to be checked
    // before the node stays in the tree.
    EXPECT_EQ(tree.count(), 2); // failed adds add nothing
    // A node without a picture gives an empty QVariant, and the failed setImage has not altered
    // that.
    EXPECT_EQ(tree.node(QStringLiteral("A_P"))->Image(), QVariant());
}

TEST_F(TreeViewTest, ClearAndRemoveFreeTheKeysOfWholeBranches)
{
    tree.add(QString(), 0, QStringLiteral("A_P"), QStringLiteral("A"));
    tree.add(QStringLiteral("A_P"), tvwChild, QStringLiteral("A_VALUE0"), QStringLiteral("1"));
    // Removing a node takes its children with it, so the child's key must be gone as well.
    tree.remove(QStringLiteral("A_P"));
    EXPECT_EQ(tree.count(), 0);
    // For a missing key find() gives null, where node() raises an error.
    EXPECT_EQ(tree.find(QStringLiteral("A_VALUE0")), nullptr);
    // These adds would fail with 35602 if the removal had left either key taken.
    tree.add(QString(), 0, QStringLiteral("A_P"), QStringLiteral("A"));
    tree.add(QStringLiteral("A_P"), tvwChild, QStringLiteral("A_VALUE0"), QStringLiteral("1"));
    tree.Clear();
    EXPECT_EQ(tree.count(), 0);
    EXPECT_EQ(errorOf([&] { tree.node(QStringLiteral("A_P")); }), 35601);
    tree.add(QString(), 0, QStringLiteral("A_P"), QStringLiteral("A")); // keys are free again
}

TEST_F(TreeViewTest, SelectedNodeShowsItsSelectedImage)
{
    // The last two arguments are the normal picture and the one shown while selected, here yellow
    // and blue.
    Node* a = tree.add(QString(), 0, QStringLiteral("A"), QStringLiteral("A"), 1, 2);
    Node* b = tree.add(QString(), 0, QStringLiteral("B"), QStringLiteral("B"), 1, 2);
    auto colour = [](Node* n) { return n->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8); };
    EXPECT_EQ(colour(a), QColor(Qt::yellow));
    tree.setSelectedItem(a);
    EXPECT_EQ(colour(a), QColor(Qt::blue));
    // Moving the selection changes two icons: the old node returns to its normal picture and the
    // new one takes its selected picture.
    tree.setSelectedItem(b);
    EXPECT_EQ(colour(a), QColor(Qt::yellow));
    EXPECT_EQ(colour(b), QColor(Qt::blue));
    b->setImage(3); // a picture change while selected keeps showing the selected picture
    EXPECT_EQ(colour(b), QColor(Qt::blue));
}

// A node reached with the keyboard is chosen as a mouse click chooses it; a node selected from
// code raises nothing, and a key that moves nowhere raises nothing.
TEST_F(TreeViewTest, ANodeReachedWithTheKeyboardRaisesNodeClickAsAMouseClickDoes)
{
    Node* root = tree.add(QString(), tvwLast, QStringLiteral("Root"), QStringLiteral("Root"), 1);
    Node* first = tree.add(root, tvwChild, QStringLiteral("A"), QStringLiteral("AppCode"), 3);
    Node* second = tree.add(root, tvwChild, QStringLiteral("B"), QStringLiteral("SITE_ADDRESS"), 3);
    // The children must be visible for the arrow keys to reach them and for the click below to
    // have a place to land.
    root->setExpanded(true);
    QList<Node*> clicked;
    QObject::connect(&tree, &TreeView::NodeClick, [&](Node* node) { clicked << node; });

    tree.setSelectedItem(second); // from code
    EXPECT_TRUE(clicked.isEmpty());
    tree.setFocus();
    // Up from the second child leads to the first, and the event carries the node arrived at.
    QTest::keyClick(&tree, Qt::Key_Up);
    EXPECT_EQ(tree.selectedItem(), first);
    EXPECT_EQ(clicked, QList<Node*>({first}));
    QTest::keyClick(&tree, Qt::Key_Home);
    // The second Home finds the root already current, so it adds nothing to the list.
    QTest::keyClick(&tree, Qt::Key_Home); // already there
    EXPECT_EQ(clicked, QList<Node*>({first, root}));
    QTest::keyClicks(&tree, QStringLiteral("S")); // typing a node's first letter
    EXPECT_EQ(clicked, QList<Node*>({first, root, second}));

    // The row's place is taken from the tree itself, so the click does not depend on font or row
    // height.
    const QRect at = tree.visualItemRect(first);
    QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, at.center());
    EXPECT_EQ(clicked, QList<Node*>({first, root, second, first}));
}

} // namespace
