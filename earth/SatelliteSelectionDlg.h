#pragma once

// The satellite selection window of the Earth views: the filter tree, launch dates and
// text filter on the left, the matching and chosen satellites on the right in two
// paged lists, and the commands that show or hide the chosen satellites. The lists are
// item views over a small table model, so a page of 1,250 rows costs no widgets.

#include "earth/SatelliteSelectionRules.h"

#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <QTableView>

#include <map>
#include <vector>

class QCheckBox;
class QDateEdit;
class QGroupBox;
class QItemSelection;
class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;
class CSatelliteDialogs;

// One page of satellites as rows of the 16 columns.
class CSatelliteListModel : public QAbstractTableModel {
public:
    CSatelliteListModel(const CSatelliteSelectionRules& rules, QObject* parent);
    void SetRows(std::vector<int> rows);
    int SatelliteAt(int row) const;
    int RowCount() const { return static_cast<int>(rows_.size()); }
    // Repaints every row (the chosen colours changed).
    void Repaint();

    int rowCount(const QModelIndex& parent = QModelIndex()) const override;
    int columnCount(const QModelIndex& parent = QModelIndex()) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

private:
    const CSatelliteSelectionRules& rules_;
    std::vector<int> rows_;
};

// A list of satellites that says so in words while it holds no rows.
class CSatelliteListView : public QTableView {
public:
    CSatelliteListView(CSatelliteListModel* model, QString emptyText, QWidget* parent);
    const QString& EmptyText() const { return emptyText_; }
    // Widens the columns whose header, or in column wideCellsColumn one of wideCells,
    // would not fit whole in the column's set width; the others keep it.
    void FitColumnsToText(int wideCellsColumn, const QStringList& wideCells);
    // The width a cell needs to show text whole, as the view's items are drawn.
    int CellWidthFor(const QString& text) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString emptyText_;
};

class CSatelliteSelectionDlg : public QDialog {
public:
    static constexpr int kDialogId = 170;

    // dialogs runs the group options window for "SHOW Chosen  (Custom Options)".
    CSatelliteSelectionDlg(CSatelliteSelectionRules& rules, CSatelliteDialogs* dialogs, QWidget* parent = nullptr);

    QWidget* Control(int id) const;
    QTreeWidget* Tree() const { return tree_; }
    CSatelliteListView* MatchingView() const { return matchingView_; }
    CSatelliteListView* ChosenView() const { return chosenView_; }
    CSatelliteListModel* MatchingModel() const { return matchingModel_; }
    CSatelliteListModel* ChosenModel() const { return chosenModel_; }
    // The tree item of a filter node (nullptr when it has none).
    QTreeWidgetItem* TreeItem(int node) const;

    // The actions behind the controls, for the controls and for tests.
    void ApplyTextFilter();
    void ClearTextFilter();
    void HideChosen();
    void ShowChosenDefault();
    void ShowChosenCustom();

protected:
    // Enter in the text filter applies it rather than pressing the default button.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void BuildTree();
    void SyncTree();
    void OnTreeItemChanged(QTreeWidgetItem* item);
    void RefreshAfterFilterChange();
    void FillMatchingList();
    void FillChosenList();
    void UpdateTextButtons();
    void OnMatchesSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected);
    void SelectChosenRows();

    CSatelliteSelectionRules& rules_;
    CSatelliteDialogs* dialogs_;
    std::map<int, QWidget*> controls_;
    std::vector<QTreeWidgetItem*> items_;
    QTreeWidget* tree_ = nullptr;
    QCheckBox* fromEarliest_ = nullptr;
    QDateEdit* from_ = nullptr;
    QDateEdit* to_ = nullptr;
    QLineEdit* text_ = nullptr;
    QGroupBox* textGroup_ = nullptr;
    CSatelliteListView* matchingView_ = nullptr;
    CSatelliteListView* chosenView_ = nullptr;
    CSatelliteListModel* matchingModel_ = nullptr;
    CSatelliteListModel* chosenModel_ = nullptr;
    // Set while the program itself changes the lists' selection, so that those changes
    // are not taken for the user's choosing.
    bool syncing_ = false;
};
