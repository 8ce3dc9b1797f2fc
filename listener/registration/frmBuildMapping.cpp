#include "listener/registration/frmBuildMapping.h"

#include "listener/registration/ColumnListView.h"
#include "listener/registration/ErrorRoutines.h"
#include "listener/registration/MainWindowServices.h"
#include "listener/registration/MappedSource.h"
#include "listener/registration/ValueValidation.h"

#include "platform/com/CreateObject.h"
#include "platform/com/Object.h"
#include "platform/ui/Application.h"
#include "platform/ui/ControlPlacement.h"
#include "platform/ui/FieldLooks.h"
#include "platform/ui/ImageList.h"
#include "platform/ui/ListItem.h"
#include "platform/ui/ListView.h"
#include "platform/ui/Node.h"
#include "platform/ui/Prompter.h"
#include "platform/ui/TreeView.h"
#include "platform/ui/Twips.h"
#include "platform/ui/VbConstants.h"
#include "platform/vb/Conversions.h"
#include "platform/vb/Error.h"
#include "platform/vb/StepRunner.h"
#include "platform/xml/Document.h"
#include "platform/xml/Node.h"
#include "platform/xml/NodeList.h"

#include <QFont>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>

#include <memory>
#include <optional>
#include <vector>

namespace listener {

namespace {

// Sub-items of a column-list row.
constexpr int SubItemCount = Length;

// ADO's type numbers of the character columns a document's text is written to.
constexpr int adVarChar = 200;
constexpr int adLongVarChar = 201;

vb::StepRunner routine(const char* procedure)
{
    return vb::StepRunner(QStringLiteral("frmBuildMapping.") + QLatin1String(procedure),
                          [](const QString& label) { return GeneralRoutines::ErrorHandler(label); });
}

vb::Variant documentMember(const vb::Variant& document, const char* member)
{
    return com::CallByName(document, QString::fromLatin1(member), com::CallKind::PropertyGet);
}

QString elementKey(const QString& element)
{
    return element + QStringLiteral("_P");
}

QString valueKey(const QString& element, int index)
{
    return element + QStringLiteral("_VALUE") + QString::number(index);
}

// The length limit of the drop's own question counts characters, as the value check does.
qsizetype characterCount(const QString& text)
{
    return static_cast<qsizetype>(text.toUcs4().size());
}

bool isCharacterColumn(const ui::ListItem& row)
{
    bool readable = false;
    const int type = row.SubItems(Datatype).trimmed().toInt(&readable);
    return readable && (type == adVarChar || type == adLongVarChar);
}

// Appends a copy of a column-list row: key, text, picture, tool tip, tag and sub-items with
// their keys. The tick is the caller's. Nothing when the row could not be added.
ui::ListItem* copyRow(vb::StepRunner& proc, ui::ListView& to, const ui::ListItem& from)
{
    ui::ListItem* row = nullptr;
    proc.step([&] { row = to.add(from.Key(), from.Text(), from.SmallIcon()); });
    if (!row)
        return nullptr;
    proc.step([&] { row->setToolTipText(from.ToolTipText()); });
    proc.step([&] { row->setTag(from.Tag()); });
    for (int index = 1; index <= SubItemCount; ++index) {
        proc.step([&] {
            row->setSubItemKey(index, from.subItemKey(index));
            row->setSubItems(index, from.SubItems(index));
        });
    }
    return row;
}

// An element's picture: a box, hollow while no row uses the element, filled once one does.
QIcon elementPicture(bool mapped)
{
    QPixmap picture(16, 16);
    picture.fill(Qt::transparent);
    QPainter painter(&picture);
    painter.setPen(QColor(Qt::darkBlue));
    painter.setBrush(mapped ? QBrush(QColor(Qt::darkGreen)) : QBrush(Qt::NoBrush));
    painter.drawRect(3, 3, 9, 9);
    return QIcon(picture);
}

// Sizes that Resize sets, in twips. Controls sit on whole pixels, so what is read back may differ
// from what was set by less than a pixel. A negative size is refused, as VB refuses it.
void setTwips(QWidget& control, std::optional<double> left, std::optional<double> width, std::optional<double> height)
{
    if ((width && *width < 0) || (height && *height < 0))
        throw vb::Error(380);
    QRect at = control.geometry();
    if (left)
        at.moveLeft(ui::pixelsFromTwips(*left));
    if (width)
        at.setWidth(ui::pixelsFromTwips(*width));
    if (height)
        at.setHeight(ui::pixelsFromTwips(*height));
    control.setGeometry(at);
}

double leftTwips(const QWidget& control)
{
    return ui::twipsFromPixels(control.x());
}
double widthTwips(const QWidget& control)
{
    return ui::twipsFromPixels(control.width());
}
double heightTwips(const QWidget& control)
{
    return ui::twipsFromPixels(control.height());
}

} // namespace

frmBuildMapping::frmBuildMapping(MainWindowControls& mainWindow, QWidget* parent)
    : ui::Form(QStringLiteral("frmBuildMapping"), parent ? parent : dynamic_cast<QWidget*>(&mainWindow)),
      m_main(mainWindow)
{
    setCaption(QStringLiteral("Build mapping template"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPointSizeF(8.25);
    setFont(font);
    createControls();
    // The designed window, centred on the screen.
    setWidth(12225);
    setHeight(5955);
    setLeft((ui::Application::screenWidthTwips() - Width()) / 2);
    setTop((ui::Application::screenHeightTwips() - Height()) / 2);
}

frmBuildMapping::~frmBuildMapping() = default;

frmBuildMapping* frmBuildMapping::showNew(MainWindowControls& mainWindow, const vb::Variant& document, QWidget* parent)
{
    auto window = std::make_unique<frmBuildMapping>(mainWindow, parent);
    window->setXMLObject(document);
    connect(window.get(), &ui::Form::unloaded, window.get(), &QObject::deleteLater);
    window->Show();
    return window.release();
}

void frmBuildMapping::createControls()
{
    m_imageList1 = new ui::ImageList(QStringLiteral("ImageList1"), this);
    m_imageList1->add(QStringLiteral("unmapped"), elementPicture(false));
    m_imageList1->add(QStringLiteral("mapped"), elementPicture(true));

    m_lblTreeView = new QLabel(QStringLiteral("ZuduZuru source data"), this);
    m_lblTreeView->setObjectName(QStringLiteral("lblTreeView"));
    ui::place(*m_lblTreeView, 240, 120, 3855, 255);

    m_tvwSource = new ui::TreeView(QStringLiteral("tvwSource"), this);
    m_tvwSource->setImageList(m_imageList1);
    m_tvwSource->setDragsNodeText(true);
    ui::place(*m_tvwSource, 240, 360, 3735, 4455);
    ui::labelField(*m_lblTreeView, *m_tvwSource);

    m_lblListView = new QLabel(QStringLiteral("destination columns"), this);
    m_lblListView->setObjectName(QStringLiteral("lblListView"));
    ui::place(*m_lblListView, 4320, 120, 3255, 255);

    m_lstControl = new ui::ListView(QStringLiteral("lstControl"), this);
    m_lstControl->setCheckboxes(true);
    m_lstControl->setSmallIcons(m_imageList1);
    m_lstControl->setAcceptsDroppedText(true);
    for (const char* header :
         {"Columns", "Sample data", "Mapped column", "Default", "Datatype", "Allow Nulls", "Length"}) {
        const QString text = QString::fromLatin1(header);
        const bool hidden = text == u"Datatype" || text == u"Length";
        m_lstControl->addColumnHeader(text, hidden ? 0 : 1440);
    }
    ui::place(*m_lstControl, 4320, 360, 7575, 4455);
    ui::labelField(*m_lblListView, *m_lstControl);

    connect(m_tvwSource, &ui::TreeView::MouseDown, this, [this](int button, int shift, double x, double y) {
        guard(QStringLiteral("frmBuildMapping.tvwSource_MouseDown"), [&] { tvwSource_MouseDown(button, shift, x, y); });
    });
    connect(m_lstControl, &ui::ListView::OLEDragDrop, this,
            [this](const QMimeData* data, int button, int shift, double x, double y) {
                guard(QStringLiteral("frmBuildMapping.lstControl_OLEDragDrop"), [&] {
                    int effect = 0;
                    lstControl_OLEDragDrop(data, effect, button, shift, x, y);
                });
            });
    connect(m_lstControl, &ui::ListView::ItemCheck, this, [this](ui::ListItem* item) {
        guard(QStringLiteral("frmBuildMapping.lstControl_ItemCheck"), [&] { lstControl_ItemCheck(item); });
    });
}

void frmBuildMapping::Form_Load()
{
    vb::StepRunner proc = routine("Form_Load");
    // A window loaded again starts afresh, as it did when it was first made.
    m_tvwSource->Clear();
    m_lstControl->Clear();
    LoadSourceTree();

    // The rows are copied whatever became of the tree.
    ui::ListView* source = m_main.lstControl();
    int rows = 0;
    proc.step([&] { rows = source->count(); });
    for (int index = 1; index <= rows; ++index) {
        const ui::ListItem* from = nullptr;
        proc.step([&] { from = source->item(index); });
        if (!from)
            continue;
        ui::ListItem* row = copyRow(proc, *m_lstControl, *from);
        if (!row || !from->Checked())
            continue;
        proc.step([&] { row->setChecked(true); });
        QString mapped;
        proc.step([&] { mapped = from->SubItems(MappedColumn); });
        markElements(proc, mapped, MappedPicture);
    }
}

void frmBuildMapping::LoadSourceTree()
{
    vb::StepRunner proc = routine("LoadSourceTree");
    xml::Document dom;
    proc.step([&] { dom.loadXML(vb::CStr(documentMember(m_xmlObject, "XmlText"))); });
    QString documentType;
    proc.step([&] { documentType = vb::CStr(documentMember(m_xmlObject, "DocumentType")); });

    // The elements that registration searches: the children of the document element, or of
    // the flattened "Planning_Applications" element of a planning document.
    xml::Node top;
    if (documentType.left(4).compare(u"DGPP", Qt::CaseInsensitive) == 0) {
        proc.step([&] {
            const QString rules = m_main.TemplateStore() + QStringLiteral("\\Planning Portal Rules\\");
            const vb::Variant transform(com::CreateObject(QStringLiteral("Quorvane.2004.PlanningPortal.TranformOnly")));
            std::vector<vb::Variant> args = {dom.xml(), rules + QStringLiteral("PlanningPortalRules.mdb"),
                                             rules + QStringLiteral("OutputTemplate.xml")};
            dom.loadXML(
                vb::CStr(com::CallByName(transform, QStringLiteral("FlattenXmlString"), com::CallKind::Method, args)));
        });
        proc.step([&] {
            xml::Document planning;
            planning.loadXML(dom.getElementsByTagName(QStringLiteral("Planning_Applications")).item(0).xml());
            top = planning.documentElement();
        });
    } else {
        top = dom.documentElement();
    }

    if (m_tvwSource->count() != 0)
        return;
    xml::NodeList children;
    proc.step([&] { children = top.childNodes(); });
    for (const xml::Node& child : children) {
        QString name;
        proc.step([&] { name = child.nodeName().toUpper(); });
        // A name met before keeps its first node: the second element's nodes fail on their keys.
        proc.step([&] { m_tvwSource->add(QString(), ui::tvwLast, elementKey(name), name); });
        proc.step([&] { m_tvwSource->add(elementKey(name), ui::tvwChild, valueKey(name, 0), child.text()); });
        proc.step([&] { m_tvwSource->node(elementKey(name))->setImage(UnmappedPicture); });
    }
}

void frmBuildMapping::Form_Activate()
{
    vb::StepRunner proc = routine("Form_Activate");
    proc.step([&] {
        const QString product = m_main.settings().destination.code == Destination::BuildingControl
            ? QStringLiteral("TarnCONTROL")
            : QStringLiteral("TarnPLANNING");
        m_lblListView->setText(product + QStringLiteral(" destination columns"));
    });
    proc.step([&] {
        setCaption(vb::CStr(documentMember(m_xmlObject, "DocumentType")) + QStringLiteral(" mapping template"));
    });
}

namespace {
constexpr double TreeTop = 360;
} // namespace

void frmBuildMapping::Form_Resize()
{
    // Layout failures (a window too narrow for the list) leave that control as it was.
    vb::StepRunner proc(QStringLiteral("frmBuildMapping.Form_Resize"), [](const QString&) { return vb::ResumeNext; });
    const double height = Height();
    const double width = Width();
    if (height <= 1485)
        return;
    // The tree and the list reach down to a margin as wide as the one at the left, measured in
    // the window's inside: the outer height less a fixed allowance left an empty band where
    // the window's frame is thinner than the allowance assumed.
    proc.step([&] { setTwips(*m_tvwSource, {}, {}, ui::twipsFromPixels(this->height()) - TreeTop - 240); });
    // The tree keeps its designed share of the designed window width.
    proc.step([&] { setTwips(*m_tvwSource, {}, width * 3735 / 12225, {}); });
    proc.step([&] { setTwips(*m_lstControl, {}, {}, heightTwips(*m_tvwSource)); });
    proc.step([&] { setTwips(*m_lstControl, leftTwips(*m_tvwSource) + widthTwips(*m_tvwSource) + 345, {}, {}); });
    proc.step([&] { setTwips(*m_lstControl, {}, width - leftTwips(*m_lstControl) - 330, {}); });
    proc.step([&] { setTwips(*m_lblTreeView, leftTwips(*m_tvwSource), {}, {}); });
    proc.step([&] { setTwips(*m_lblListView, leftTwips(*m_lstControl), {}, {}); });
}

void frmBuildMapping::Form_Unload(int&)
{
    vb::StepRunner proc = routine("Form_Unload");
    ui::ListView* target = m_main.lstControl();
    proc.step([&] { target->Clear(); });
    for (int index = 1; index <= m_lstControl->count(); ++index) {
        const ui::ListItem* from = m_lstControl->item(index);
        ui::ListItem* row = copyRow(proc, *target, *from);
        if (row)
            proc.step([&] { row->setChecked(from->Checked()); });
    }
    proc.step([&] { m_main.setMappingFormLoaded(0); });
}

void frmBuildMapping::tvwSource_MouseDown(int, int, double x, double y)
{
    vb::StepRunner proc = routine("tvwSource_MouseDown");
    ui::Node* node = nullptr;
    proc.step([&] { node = m_tvwSource->HitTest(x, y); });
    if (!node)
        return;
    // A drag then carries an element's name, never a value.
    ui::Node* element = node->Children() > 0 || !node->Parent() ? node : node->Parent();
    proc.step([&] { m_tvwSource->setSelectedItem(element); });
}

void frmBuildMapping::lstControl_OLEDragDrop(const QMimeData* data, int&, int, int shift, double x, double y)
{
    vb::StepRunner proc = routine("lstControl_OLEDragDrop");
    QString element;
    proc.step([&] { element = data->text(); });
    ui::ListItem* row = nullptr;
    proc.step([&] { row = m_lstControl->HitTest(x, y); });
    if (!row)
        return;
    // Only an element of this document can be mapped: text dragged in from elsewhere is refused.
    ui::Node* elementNode = m_tvwSource->find(elementKey(element));
    if (!elementNode || elementNode->Text() != element)
        return;

    std::vector<const ui::Node*> values;
    if (!valuesSuit(proc, element, *elementNode, *row, values)) {
        proc.step([&] {
            ui::MsgBox(QStringLiteral("The dropped data doesn't match the column datatype"),
                       ui::vbOKOnly | ui::vbCritical | ui::vbSystemModal, QStringLiteral("Data type mismatch"));
        });
        return;
    }

    QString mapped;
    proc.step([&] { mapped = row->SubItems(MappedColumn); });
    // Shift alone adds the element to the row's mapping.
    if (shift == ui::vbShiftMask && !mapped.isEmpty()) {
        if (!sourceNames(mapped, element)) {
            proc.step([&] { row->setSubItems(MappedColumn, mapped + SourceJoiner + element); });
            proc.step([&] { elementNode->setImage(MappedPicture); });
        }
        return;
    }

    // Any other drop replaces the mapping, once the user has agreed to what it overrides.
    bool cancel = replacementRefused(proc, *row, values);
    if (sourceNames(mapped, element))
        cancel = true;
    if (cancel)
        return;

    if (!mapped.isEmpty())
        releaseElements(proc, mapped);
    proc.step([&] { row->setSubItems(MappedColumn, element); });
    proc.step([&] { row->setChecked(true); });
    proc.step([&] { elementNode->setImage(MappedPicture); });
}

bool frmBuildMapping::valuesSuit(vb::StepRunner& proc, const QString& element, const ui::Node& elementNode,
                                 const ui::ListItem& row, std::vector<const ui::Node*>& values)
{
    // Every value of the element must suit the column; an element without values suits none.
    const int valueCount = elementNode.Children();
    bool accepted = valueCount > 0;
    for (int index = 0; index < valueCount && accepted; ++index) {
        const ui::Node* value = nullptr;
        proc.step([&] { value = m_tvwSource->node(valueKey(element, index)); });
        accepted = false;
        if (!value)
            break;
        proc.step([&] {
            vb::Variant candidate(value->Text());
            accepted = InterfaceRoutines::ValidateData(candidate, ColumnListView::read(row),
                                                       m_main.settings().truncateStrings);
        });
        values.push_back(value);
    }
    return accepted;
}

bool frmBuildMapping::replacementRefused(vb::StepRunner& proc, const ui::ListItem& row,
                                         const std::vector<const ui::Node*>& values)
{
    // A box that cannot be shown counts as No.
    bool cancel = false;
    if (!row.SubItems(DefaultColumn).isEmpty()) {
        int answer = ui::vbNo;
        proc.step([&] {
            answer = ui::MsgBox(
                QStringLiteral(
                    "The current default type specifies a default for this column. Do you want to override?"),
                ui::vbYesNo | ui::vbSystemModal, QStringLiteral("Override default?"));
        });
        if (answer == ui::vbNo)
            cancel = true;
    }
    // Only text is cut to fit: other columns store the value as the check normalised it. The
    // setting is read for each value, since it may have changed while a box was up.
    if (isCharacterColumn(row)) {
        for (const ui::Node* value : values) {
            if (vb::Val(row.SubItems(Length)) >= static_cast<double>(characterCount(value->Text()))
                || m_main.settings().truncateStrings != 0)
                continue;
            int answer = ui::vbNo;
            proc.step([&] {
                answer = ui::MsgBox(QStringLiteral("Data from the source column exceeds the length of the destination "
                                                   "column. Do you want to truncate the data?"),
                                    ui::vbYesNo | ui::vbSystemModal, QStringLiteral("Source data too long"));
            });
            if (answer != ui::vbYes) {
                cancel = true;
                break;
            }
            proc.step([&] { m_main.setTruncateStrings(1); });
        }
    }
    return cancel;
}

void frmBuildMapping::lstControl_ItemCheck(ui::ListItem* item)
{
    vb::StepRunner proc = routine("lstControl_ItemCheck");
    QString mapped;
    proc.step([&] { mapped = item->SubItems(MappedColumn); });
    if (mapped.isEmpty()) {
        proc.step([&] { item->setChecked(false); });
        return;
    }
    releaseElements(proc, mapped);
    proc.step([&] { item->setSubItems(MappedColumn, QString()); });
}

void frmBuildMapping::markElements(vb::StepRunner& proc, const QString& source, int picture)
{
    for (const QString& part : sourceParts(source))
        proc.step([&] { m_tvwSource->node(elementKey(part))->setImage(picture); });
}

void frmBuildMapping::releaseElements(vb::StepRunner& proc, const QString& source)
{
    for (const QString& part : sourceParts(source)) {
        if (rowsNaming(part) == 1)
            proc.step([&] { m_tvwSource->node(elementKey(part))->setImage(UnmappedPicture); });
    }
}

int frmBuildMapping::rowsNaming(const QString& element) const
{
    int rows = 0;
    for (int index = 1; index <= m_lstControl->count() && rows < 2; ++index) {
        if (sourceNames(m_lstControl->item(index)->SubItems(MappedColumn), element))
            ++rows;
    }
    return rows;
}

} // namespace listener
