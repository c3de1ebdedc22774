/*
 * Builds the satellite selection window and keeps its widgets in step with a
 * CSatelliteSelectionRules object, which holds the filters, the matches, the chosen set and the
 * page positions. A user action goes first to the rules; the handlers then pull the new state back
 * into the tree, the two table models, the counts and the button states. The tables store just the
 * satellite numbers of one page and ask the rules for text and colour while painting. The rules
 * are held by reference, so filters and choices outlast the window and are loaded again when it
 * next opens.
 */
#include "earth/SatelliteSelectionDlg.h"

#include "satellites/SatelliteManager.h"

#include <QApplication>
#include <QBrush>
#include <QCheckBox>
#include <QColor>
#include <QDate>
#include <QDateEdit>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QSizeGrip>
#include <QStyle>
#include <QStyleOptionViewItem>
#include <QTableView>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// Offset between Qt's Julian day numbers and CivilDay, which counts days from 1 January 1970. Day
// 0 becomes Julian day 2440588, and day 31 becomes 2440619, which is 1 February 1970.
constexpr CivilDay kQtJulianDayOf1970 = 2440588;

QDate DateOf(CivilDay day) { return QDate::fromJulianDay(day + kQtJulianDayOf1970); }
CivilDay DayOf(const QDate& date) { return date.toJulianDay() - kQtJulianDayOf1970; }

// Maps a rule state to Qt's check state; a value that is neither kChecked nor kMixed shows as
// unchecked. StateOf is the inverse.
Qt::CheckState CheckOf(int state)
{
    return state == CSatelliteSelectionRules::kChecked ? Qt::Checked
           : state == CSatelliteSelectionRules::kMixed ? Qt::PartiallyChecked
                                                        : Qt::Unchecked;
}

int StateOf(Qt::CheckState check)
{
    return check == Qt::Checked            ? CSatelliteSelectionRules::kChecked
           : check == Qt::PartiallyChecked ? CSatelliteSelectionRules::kMixed
                                           : CSatelliteSelectionRules::kUnchecked;
}

// Index of the column whose cells are measured against the orbit type names. It has to stay in
// step with the column order of CSatelliteSelectionRules, or the wrong column is widened.
constexpr int kOrbitTypeColumn = 6;

const QColor kBackground(0, 0, 0);
// Text colour of satellites that are chosen, in either list. kOtherText serves the remaining rows
// and also the message of an empty list.
const QColor kChosenText(139, 200, 255);
const QColor kOtherText(235, 235, 235);

}  // namespace

// Keeps a reference to the rules, so they must outlive the model. It has no rows until SetRows is
// called.
CSatelliteListModel::CSatelliteListModel(const CSatelliteSelectionRules& rules, QObject* parent)
    : QAbstractTableModel(parent), rules_(rules)
{
}

// Swaps in a whole new page. The model reset makes attached views drop their selection without a
// selectionChanged signal, which is why FillMatchingList selects the chosen rows again afterwards.
void CSatelliteListModel::SetRows(std::vector<int> rows)
{
    beginResetModel();
    rows_ = std::move(rows);
    endResetModel();
}

// Returns -1 for a row outside the page, including the row of an invalid index, so callers need no
// range check of their own.
int CSatelliteListModel::SatelliteAt(int row) const
{
    return row >= 0 && row < RowCount() ? rows_[row] : -1;
}

void CSatelliteListModel::Repaint()
{
    // Without rows the last index would be built from row -1 and be invalid, so nothing is
    // emitted.
    if (!rows_.empty())
        emit dataChanged(index(0, 0), index(RowCount() - 1, CSatelliteSelectionRules::kColumnCount - 1));
}

int CSatelliteListModel::rowCount(const QModelIndex& parent) const
{
    // A table's cells have no children, so a valid parent has to report zero rows; columnCount
    // follows the same rule.
    return parent.isValid() ? 0 : RowCount();
}

int CSatelliteListModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : CSatelliteSelectionRules::kColumnCount;
}

// Answers from the rules at the moment of asking, so a satellite that becomes chosen changes
// colour on the next repaint without new rows being set. Qt::UserRole gives the satellite number
// behind the row.
QVariant CSatelliteListModel::data(const QModelIndex& index, int role) const
{
    const int satellite = SatelliteAt(index.row());
    if (satellite < 0)
        return {};
    switch (role) {
    case Qt::DisplayRole: return QString::fromStdString(rules_.CellText(satellite, index.column()));
    case Qt::UserRole: return satellite;
    case Qt::ForegroundRole: return QBrush(rules_.IsChosen(satellite) ? kChosenText : kOtherText);
    case Qt::BackgroundRole: return QBrush(kBackground);
    default: return {};
    }
}

QVariant CSatelliteListModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation == Qt::Horizontal && role == Qt::DisplayRole)
        return QString::fromLatin1(CSatelliteSelectionRules::ColumnHeader(section));
    return QAbstractTableModel::headerData(section, orientation, role);
}

CSatelliteListView::CSatelliteListView(CSatelliteListModel* model, QString emptyText, QWidget* parent)
    : QTableView(parent), emptyText_(std::move(emptyText))
{
    // The model has to be set before the column widths, because a header can only resize sections
    // that exist. This also creates the selection model that the dialog connects to.
    setModel(model);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    // Extended selection lets Ctrl and Shift add to a selection and a plain click replace it;
    // OnMatchesSelectionChanged passes that difference on to the rules.
    setSelectionMode(QAbstractItemView::ExtendedSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    // Headers stand over their left-aligned cells and keep their width when rows are
    // selected (a bold header would no longer fit).
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setHighlightSections(false);
    setShowGrid(false);
    setWordWrap(false);
    setStyleSheet(QStringLiteral("QTableView { background: black; }"));
    for (int c = 0; c < CSatelliteSelectionRules::kColumnCount; ++c)
        setColumnWidth(c, CSatelliteSelectionRules::ColumnWidth(c));
}

// Asks the style for the size of an item holding this text, so the style's own cell margins are
// counted, which plain font metrics would miss.
int CSatelliteListView::CellWidthFor(const QString& text) const
{
    QStyleOptionViewItem option;
    initViewItemOption(&option);
    // Without this flag the style treats the item as having no text and leaves it out of the
    // width.
    option.features |= QStyleOptionViewItem::HasDisplay;
    option.text = text;
    return style()->sizeFromContents(QStyle::CT_ItemViewItem, &option, QSize(), this).width();
}

// Takes the largest of the set width, the header's size hint and, in the one named column, the
// widest text. With a set width of 60, a header needing 72 and a text needing 95, the column gets
// 95. It starts from ColumnWidth and not from the current width, so repeated calls do not build
// up.
void CSatelliteListView::FitColumnsToText(int wideCellsColumn, const QStringList& wideCells)
{
    for (int c = 0; c < CSatelliteSelectionRules::kColumnCount; ++c) {
        int width = std::max(CSatelliteSelectionRules::ColumnWidth(c), horizontalHeader()->sectionSizeHint(c));
        if (c == wideCellsColumn)
            for (const QString& text : wideCells)
                width = std::max(width, CellWidthFor(text));
        setColumnWidth(c, width);
    }
}

void CSatelliteListView::paintEvent(QPaintEvent* event)
{
    // The base class paints first so that the message lands on top of the empty background.
    QTableView::paintEvent(event);
    if (model()->rowCount() > 0)
        return;
    // In a scroll area the paint event belongs to the viewport, so the painter must be opened on
    // that and not on the view itself.
    QPainter painter(viewport());
    painter.setPen(kOtherText);
    const int margin = fontMetrics().height() / 2;
    painter.drawText(viewport()->rect().adjusted(margin, margin, -margin, -margin),
                     Qt::AlignHCenter | Qt::AlignTop | Qt::TextWordWrap, emptyText_);
}

namespace {

// The window's first size: its template's 604 x 341 dialog units in the window's font,
// or what the controls need when that is more.
QSize TemplateSize(const QFont& font)
{
    const QFontMetrics metrics(font);
    // A horizontal dialog unit is a quarter of the average letter width and a vertical one an
    // eighth of the font height. If the 52 letters measure 364 pixels, baseX is 7 and the width is
    // 604 * 7 / 4 = 1057; a font height of 16 gives 341 * 16 / 8 = 682.
    const double baseX =
        metrics.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz")) / 52.0;
    return QSize(qRound(604 * baseX / 4.0), qRound(341 * metrics.height() / 8.0));
}

}  // namespace

// The order matters: widgets are created and registered in controls_ first, then sized, then
// loaded from the rules, and only then connected. Both rules and dialogs are kept by reference or
// pointer and must stay alive as long as the window does.
CSatelliteSelectionDlg::CSatelliteSelectionDlg(CSatelliteSelectionRules& rules, CSatelliteDialogs* dialogs,
                                               QWidget* parent)
    : QDialog(parent), rules_(rules), dialogs_(dialogs)
{
    setWindowTitle(QStringLiteral("Satellite Selection Dialog"));
    setObjectName(QStringLiteral("Dialog170"));
    setSizeGripEnabled(true);

    auto button = [this](int id, const char* text) {
        auto* b = new QPushButton(QString::fromUtf8(text), this);
        b->setObjectName(QStringLiteral("Button%1").arg(id));
        // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then
        // press whichever has the focus. Turning it off leaves CANCEL as the default button.
        b->setAutoDefault(false);
        controls_[id] = b;
        return b;
    };
    auto label = [this](int id, const QString& text) {
        auto* l = new QLabel(text, this);
        // A negative id makes a label that is not registered and so cannot be found through
        // Control.
        if (id >= 0)
            controls_[id] = l;
        return l;
    };

    // Left: the filters.
    auto* left = new QVBoxLayout;
    left->addWidget(new QLabel(QStringLiteral("Object List Filters"), this));
    auto* dates = new QGroupBox(QStringLiteral("Launch Date Filter"), this);
    auto* dateGrid = new QGridLayout(dates);
    fromEarliest_ = new QCheckBox(QStringLiteral("1958"), dates);
    controls_[1238] = fromEarliest_;
    from_ = new QDateEdit(dates);
    to_ = new QDateEdit(dates);
    for (QDateEdit* d : {from_, to_}) {
        d->setCalendarPopup(true);
        d->setDisplayFormat(QStringLiteral("M/d/yyyy"));
        // The upper limit moves with the stored To date: opening with a To date in 2030 allows
        // dates up to the same day in 2080.
        d->setDateRange(DateOf(CivilDayFromDate(1970, 1, 1)), DateOf(rules_.ToDate()).addYears(50));
    }
    controls_[1231] = from_;
    controls_[1232] = to_;
    dateGrid->addWidget(new QLabel(QStringLiteral("From"), dates), 0, 0);
    dateGrid->addWidget(new QLabel(QStringLiteral("To"), dates), 0, 2);
    dateGrid->addWidget(fromEarliest_, 1, 0);
    dateGrid->addWidget(from_, 1, 1);
    dateGrid->addWidget(to_, 1, 2);
    left->addWidget(dates);

    textGroup_ = new QGroupBox(QStringLiteral("Text Filter"), this);
    controls_[1258] = textGroup_;
    auto* textRow = new QHBoxLayout(textGroup_);
    text_ = new QLineEdit(textGroup_);
    text_->setMaxLength(50);
    text_->setPlaceholderText(QStringLiteral("Type filter text here, then press Apply"));
    controls_[1209] = text_;
    textRow->addWidget(text_);
    textRow->addWidget(button(1234, "Apply"));
    textRow->addWidget(button(1235, "Clear"));
    left->addWidget(textGroup_);

    auto* categories = new QGroupBox(QStringLiteral("Category Filters"), this);
    auto* catLayout = new QVBoxLayout(categories);
    tree_ = new QTreeWidget(categories);
    tree_->setHeaderHidden(true);
    controls_[1205] = tree_;
    catLayout->addWidget(tree_, 1);
    auto* note = new QLabel(QStringLiteral("Only Groups with members matching all other filters are listed."), categories);
    note->setWordWrap(true);
    catLayout->addWidget(note);
    left->addWidget(categories, 1);

    // Right: the chosen list over the matching list.
    chosenModel_ = new CSatelliteListModel(rules_, this);
    matchingModel_ = new CSatelliteListModel(rules_, this);
    chosenView_ = new CSatelliteListView(
        chosenModel_, QStringLiteral("No Satellites/Objects Are Chosen For Possible Display Option Changes"), this);
    matchingView_ =
        new CSatelliteListView(matchingModel_, QStringLiteral("No Satellites/Objects Match All Active Filters"), this);
    controls_[1233] = chosenView_;
    controls_[1217] = matchingView_;
    // Every orbit class the satellites have, so that a page of any of them shows whole.
    QStringList orbitTypes;
    const FilterCategory& orbits = rules_.CategoryInfo(CSatelliteSelectionRules::kOrbitType);
    // The value nodes of a category are numbered in one run, so firstValueNode + v reaches each of
    // them. Widths are fitted here once and are not recalculated when a page changes.
    for (int v = 0; v < orbits.valueCount; ++v)
        orbitTypes.push_back(QString::fromStdString(rules_.NodeText(orbits.firstValueNode + v)));
    for (CSatelliteListView* view : {chosenView_, matchingView_})
        view->FitColumnsToText(kOrbitTypeColumn, orbitTypes);
    const QString upTo = QStringLiteral("Display up to %1 at a time").arg(CSatelliteSelectionRules::kRowsPerPage);

    auto* right = new QVBoxLayout;
    auto* chosenHead = new QHBoxLayout;
    auto* chosenTitles = new QVBoxLayout;
    chosenTitles->addWidget(new QLabel(QStringLiteral("Chosen Objects (Satellites)"), this));
    chosenTitles->addWidget(new QLabel(QStringLiteral("DoubleClick to Unchoose or . . ."), this));
    chosenHead->addLayout(chosenTitles);
    chosenHead->addWidget(button(1210, "UNCHOOSE All"));
    chosenHead->addWidget(new QLabel(QStringLiteral("Chosen"), this));
    chosenHead->addWidget(label(1240, QStringLiteral("0")));
    chosenHead->addStretch(1);
    chosenHead->addWidget(label(1253, upTo));
    chosenHead->addWidget(button(1211, "<"));
    chosenHead->addWidget(label(1243, QString()));
    chosenHead->addWidget(button(1212, ">"));
    right->addLayout(chosenHead);
    // Stretch 25 here against 75 for the matching list gives the lower list three times the share
    // of the height.
    right->addWidget(chosenView_, 25);

    auto* matchHead = new QHBoxLayout;
    auto* matchTitles = new QVBoxLayout;
    matchTitles->addWidget(new QLabel(QStringLiteral("Objects Matching All Filters"), this));
    matchTitles->addWidget(new QLabel(QStringLiteral("Select to Add to Chosen List or . . . "), this));
    matchHead->addLayout(matchTitles);
    matchHead->addWidget(button(1214, "CHOOSE All"));
    matchHead->addWidget(new QLabel(QStringLiteral("Matches"), this));
    matchHead->addWidget(label(1241, QStringLiteral("0")));
    matchHead->addStretch(1);
    matchHead->addWidget(label(1254, upTo));
    matchHead->addWidget(button(1213, "<"));
    matchHead->addWidget(label(1244, QString()));
    matchHead->addWidget(button(1215, ">"));
    right->addLayout(matchHead);
    right->addWidget(matchingView_, 75);

    auto* commands = new QHBoxLayout;
    commands->addWidget(button(3, "HIDE Chosen"));
    commands->addWidget(button(4, "SHOW Chosen  (Default Options)"));
    commands->addWidget(button(1242, "SHOW Chosen  (Custom Options)"));
    commands->addStretch(1);
    QPushButton* cancel = button(2, "CANCEL");
    // Enter therefore closes the window from most places, which is why the text filter catches
    // that key in eventFilter.
    cancel->setDefault(true);
    commands->addWidget(cancel);
    right->addLayout(commands);

    auto* top = new QHBoxLayout(this);
    top->addLayout(left, 0);
    top->addLayout(right, 1);
    // Small buttons for the pages, room in the text filter for its cue text.
    for (int id : {1211, 1212, 1213, 1215})
        controls_[id]->setFixedWidth(fontMetrics().height() * 2);
    for (int id : {1234, 1235})
        controls_[id]->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("Clear")) +
                                     fontMetrics().height());
    text_->setMinimumWidth(fontMetrics().horizontalAdvance(text_->placeholderText()) + fontMetrics().height());
    text_->installEventFilter(this);

    // It opens at its template's size and cannot be made smaller.
    const QSize first = TemplateSize(font()).expandedTo(sizeHint());
    resize(first);
    setMinimumSize(first);

    // The current filter state, as left by the previous opening.
    fromEarliest_->setChecked(rules_.FromEarliest());
    from_->setDate(DateOf(rules_.FromDate()));
    from_->setEnabled(!rules_.FromEarliest());
    to_->setDate(DateOf(rules_.ToDate()));
    text_->setText(QString::fromStdString(rules_.TextFilter()));
    UpdateTextButtons();
    BuildTree();
    // The result is not needed here: both models are still empty, so both lists are filled in any
    // case.
    rules_.RefreshMatches(true);
    FillMatchingList();
    FillChosenList();

    connect(fromEarliest_, &QCheckBox::toggled, this, [this](bool on) {
        rules_.SetFromEarliest(on);
        from_->setEnabled(!on);
        RefreshAfterFilterChange();
    });
    // A date takes effect as soon as it changes, while the text filter waits for Apply or Enter.
    connect(from_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        rules_.SetFromDate(DayOf(d));
        RefreshAfterFilterChange();
    });
    connect(to_, &QDateEdit::dateChanged, this, [this](const QDate& d) {
        rules_.SetToDate(DayOf(d));
        RefreshAfterFilterChange();
    });
    // Typing only updates the buttons and the group title; the matches stay as they are until the
    // text is applied.
    connect(text_, &QLineEdit::textChanged, this, [this] { UpdateTextButtons(); });
    connect(static_cast<QPushButton*>(controls_[1234]), &QPushButton::clicked, this, [this] { ApplyTextFilter(); });
    connect(static_cast<QPushButton*>(controls_[1235]), &QPushButton::clicked, this, [this] { ClearTextFilter(); });
    connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) { OnTreeItemChanged(item); });

    // The cast is unchecked, so only ids that were created by the button helper may be passed.
    auto on = [this](int id, auto action) {
        connect(static_cast<QPushButton*>(controls_[id]), &QPushButton::clicked, this, action);
    };
    // The rules move the page and the fill then reads it back, including whether the two page
    // buttons stay enabled.
    on(1213, [this] { rules_.PrevMatchingPage(); FillMatchingList(); });
    on(1215, [this] { rules_.NextMatchingPage(); FillMatchingList(); });
    on(1211, [this] { rules_.PrevChosenPage(); FillChosenList(); });
    on(1212, [this] { rules_.NextChosenPage(); FillChosenList(); });
    // Choosing does not alter which satellites match, so the matching list keeps its rows and only
    // its selection and colours are brought up to date.
    on(1214, [this] {
        if (rules_.ChooseAll()) {
            FillChosenList();
            SelectChosenRows();
        }
    });
    on(1210, [this] {
        if (rules_.UnchooseAll()) {
            FillChosenList();
            SelectChosenRows();
        }
    });
    on(3, [this] { HideChosen(); });
    on(4, [this] { ShowChosenDefault(); });
    on(1242, [this] { ShowChosenCustom(); });
    on(2, [this] { reject(); });

    // The connection is to the selection model of this moment. Giving the view another model later
    // would replace it and silently end the user's choosing by selection.
    connect(matchingView_->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection& s, const QItemSelection& d) { OnMatchesSelectionChanged(s, d); });
    connect(chosenView_, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        // The satellite is looked up before FillChosenList replaces the rows, since the same row
        // may hold another satellite afterwards.
        if (rules_.Choose(chosenModel_->SatelliteAt(index.row()), false)) {
            FillChosenList();
            SelectChosenRows();
        }
    });
}

// Looks up with find so that an unknown id gives nullptr. The controls_[id] used elsewhere would
// insert a null entry instead, so it is only for ids registered in the constructor.
QWidget* CSatelliteSelectionDlg::Control(int id) const
{
    const auto it = controls_.find(id);
    return it == controls_.end() ? nullptr : it->second;
}

QTreeWidgetItem* CSatelliteSelectionDlg::TreeItem(int node) const
{
    return node >= 0 && node < static_cast<int>(items_.size()) ? items_[node] : nullptr;
}

// Creates one item per filter node, with items_[n] belonging to node n. The tree owns the items;
// clear() deletes the old ones, so the pointers are reset straight after it.
void CSatelliteSelectionDlg::BuildTree()
{
    const QSignalBlocker block(tree_);
    tree_->clear();
    items_.assign(static_cast<std::size_t>(rules_.NodeCount()), nullptr);
    for (int n = 0; n < rules_.NodeCount(); ++n) {
        const FilterNode& node = rules_.Node(n);
        // A parent must have a lower number than its children, because its item is looked up here:
        // node 5 under node 2 needs items_[2] to exist already.
        QTreeWidgetItem* item = node.parent < 0 ? new QTreeWidgetItem(tree_) : new QTreeWidgetItem(items_[node.parent]);
        item->setText(0, QString::fromStdString(rules_.NodeText(n)));
        item->setData(0, Qt::UserRole, n);
        // The items are not auto-tristate, so Qt passes no check state between parent and child;
        // the rules work that out and SyncTree shows it.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable);
        items_[n] = item;
    }
    SyncTree();
}

// Copies the state and visibility of every node from the rules to its item.
void CSatelliteSelectionDlg::SyncTree()
{
    // Setting a check state emits itemChanged, which would come back into OnTreeItemChanged as if
    // the user had clicked. The blocker restores the earlier blocking state, so it nests properly
    // inside BuildTree.
    const QSignalBlocker block(tree_);
    for (int n = 0; n < static_cast<int>(items_.size()); ++n) {
        const FilterNode& node = rules_.Node(n);
        items_[n]->setCheckState(0, CheckOf(node.state));
        items_[n]->setHidden(!node.listed);
    }
}

// When the signal arrives the item already shows the new check mark, so the state before the click
// has to come from the rules.
void CSatelliteSelectionDlg::OnTreeItemChanged(QTreeWidgetItem* item)
{
    const int node = item->data(0, Qt::UserRole).toInt();
    if (node < 0 || node >= rules_.NodeCount())
        return;
    // A click on a mixed box unchecks it.
    const int before = rules_.Node(node).state;
    int state = StateOf(item->checkState(0));
    // Qt turns a partly checked box into a checked one on a click. For a mixed node that gives
    // kChecked above, and this line replaces it with kUnchecked.
    if (before == CSatelliteSelectionRules::kMixed)
        state = CSatelliteSelectionRules::kUnchecked;
    // itemChanged also reports changes other than the check mark; those leave the state equal and
    // end here.
    if (state == before)
        return;
    rules_.ClickNode(node, state);
    // One click can change the state of other nodes as well, so the whole tree is synchronised and
    // not just this item.
    SyncTree();
    if (rules_.RefreshMatches(false))
        FillMatchingList();
}

// Runs after a date or text change. The group nodes are refreshed first because which groups are
// listed depends on these filters, and SyncTree then shows the result. The matching list is
// refilled only when RefreshMatches reports true.
void CSatelliteSelectionDlg::RefreshAfterFilterChange()
{
    rules_.RefreshGroupNodes();
    SyncTree();
    if (rules_.RefreshMatches(false))
        FillMatchingList();
}

bool CSatelliteSelectionDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == text_ && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Key_Return is the main key and Key_Enter the one on the keypad.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            if (controls_[1234]->isEnabled())
                ApplyTextFilter();
            // The key is swallowed even while Apply is disabled; passed on, it would reach the
            // dialog and press CANCEL.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

// Compares the typed text with the filter in force. With "GEO" applied, typing "GEO 2" enables
// Apply, and going back to "GEO" disables it while Clear stays enabled. With nothing applied and
// nothing typed both are off and the title is the plain one.
void CSatelliteSelectionDlg::UpdateTextButtons()
{
    const QString applied = QString::fromStdString(rules_.TextFilter());
    const QString line = text_->text().section(QLatin1Char('\n'), 0, 0);
    controls_[1234]->setEnabled(line != applied);
    controls_[1235]->setEnabled(!applied.isEmpty());
    textGroup_->setTitle(applied.isEmpty() ? QStringLiteral("Text Filter")
                                           : QString::fromStdString(rules_.TextFilterCaption()));
}

void CSatelliteSelectionDlg::ApplyTextFilter()
{
    // The rules must hold the new text before UpdateTextButtons runs, since that reads the applied
    // filter back from them.
    rules_.SetTextFilter(text_->text().toStdString());
    textGroup_->setTitle(QString::fromStdString(rules_.TextFilterCaption()));
    UpdateTextButtons();
    RefreshAfterFilterChange();
}

void CSatelliteSelectionDlg::ClearTextFilter()
{
    // The filter is emptied before the edit line, because clear() emits textChanged and
    // UpdateTextButtons then already compares with the empty filter. If the line was empty already
    // no signal comes, so the explicit call below is still needed.
    rules_.SetTextFilter(std::string());
    text_->clear();
    textGroup_->setTitle(QString::fromStdString(rules_.TextFilterCaption()));
    UpdateTextButtons();
    RefreshAfterFilterChange();
}

// Shows the current matching page with its count, page label and page buttons.
void CSatelliteSelectionDlg::FillMatchingList()
{
    matchingModel_->SetRows(rules_.MatchingRows());
    static_cast<QLabel*>(controls_[1241])->setText(QString::number(rules_.MatchCount()));
    static_cast<QLabel*>(controls_[1244])->setText(QString::fromStdString(rules_.MatchingPageLabel()));
    controls_[1213]->setEnabled(rules_.CanPrevMatchingPage());
    controls_[1215]->setEnabled(rules_.CanNextMatchingPage());
    // This has to come after SetRows, whose reset has just dropped the selection.
    SelectChosenRows();
}

// Updates the chosen list and its buttons but not the highlighting in the matching list; callers
// that change the chosen set call SelectChosenRows as well where the selection must follow.
void CSatelliteSelectionDlg::FillChosenList()
{
    chosenModel_->SetRows(rules_.ChosenRows());
    const int chosen = rules_.ChosenCount();
    static_cast<QLabel*>(controls_[1240])->setText(QString::number(chosen));
    static_cast<QLabel*>(controls_[1243])->setText(QString::fromStdString(rules_.ChosenPageLabel()));
    controls_[1211]->setEnabled(rules_.CanPrevChosenPage());
    controls_[1212]->setEnabled(rules_.CanNextChosenPage());
    // Hiding needs at least one chosen satellite that is shown now, while both SHOW commands need
    // any chosen one. With five chosen and none shown, HIDE is disabled and the SHOW buttons are
    // enabled.
    controls_[3]->setEnabled(rules_.ChosenShownCount() > 0);
    controls_[4]->setEnabled(chosen > 0);
    controls_[1242]->setEnabled(chosen > 0);
}

void CSatelliteSelectionDlg::SelectChosenRows()
{
    // The matching list's selection shows the chosen satellites of its page.
    syncing_ = true;
    QItemSelection selection;
    for (int row = 0; row < matchingModel_->RowCount(); ++row)
        if (rules_.IsChosen(matchingModel_->SatelliteAt(row)))
            selection.select(matchingModel_->index(row, 0),
                             matchingModel_->index(row, CSatelliteSelectionRules::kColumnCount - 1));
    // The rows are collected first and applied in a single step that also clears the old
    // selection, so the selection changes once and not row by row.
    matchingView_->selectionModel()->select(selection, QItemSelectionModel::ClearAndSelect);
    matchingModel_->Repaint();
    syncing_ = false;
}

// Turns a change of the user's selection into pairs of satellite and new state for the rules,
// which decide what becomes chosen.
void CSatelliteSelectionDlg::OnMatchesSelectionChanged(const QItemSelection& selected,
                                                       const QItemSelection& deselected)
{
    if (syncing_)
        return;
    // Shift counts the same as Ctrl here, so the rules can tell an extended selection from a plain
    // click.
    const bool ctrl = QApplication::keyboardModifiers().testFlag(Qt::ControlModifier) ||
                      QApplication::keyboardModifiers().testFlag(Qt::ShiftModifier);
    std::vector<std::pair<int, bool>> changes;
    auto collect = [&](const QItemSelection& ranges, bool nowSelected) {
        for (const QItemSelectionRange& range : ranges)
            for (int row = range.top(); row <= range.bottom(); ++row)
                changes.emplace_back(matchingModel_->SatelliteAt(row), nowSelected);
    };
    // Deselected rows go first. A plain click on row 7 while row 3 is selected gives the satellite
    // of row 3 with false, then that of row 7 with true.
    collect(deselected, false);
    collect(selected, true);
    if (rules_.MatchSelectionChanged(changes, ctrl)) {
        FillChosenList();
        // Only the colours are redrawn; the selection itself stays as the user has just made it.
        matchingModel_->Repaint();
    }
}

void CSatelliteSelectionDlg::HideChosen()
{
    rules_.HideChosen();
    // The commands close the window with the same result code as CANCEL, so a caller cannot tell
    // from that code whether anything was shown or hidden.
    reject();
}

void CSatelliteSelectionDlg::ShowChosenDefault()
{
    rules_.ShowChosenDefault();
    reject();
}

// Starts from the combined options of the chosen satellites and passes the settings to the rules
// only after EditDisplayOptions returns true. Without a dialogs object it does nothing and the
// window stays open.
void CSatelliteSelectionDlg::ShowChosenCustom()
{
    if (!dialogs_)
        return;
    CSatelliteDisplaySettings settings = rules_.CombineChosenOptions();
    if (!dialogs_->EditDisplayOptions(rules_.ChosenCount(), settings))
        return;  // cancelled: the selection stays open, nothing changed
    rules_.ShowChosen(settings);
    reject();
}
