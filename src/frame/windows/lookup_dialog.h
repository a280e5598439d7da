#pragma once
// The pick-a-row dialog behind every lookup: type part of what is wanted,
// "搜尋", then choose a row of the grid by a double click or Enter.

#include <QDialog>

#include <functional>
#include <optional>

class QAbstractItemModel;
class QLineEdit;
class QModelIndex;
class QPushButton;

namespace orbel {

class ColorGrid;

class LookupDialog : public QDialog {
    Q_OBJECT
public:
    explicit LookupDialog(QWidget *parent = nullptr);

    // The rows to choose from; the dialog does not own the model.
    void setModel(QAbstractItemModel *model);
    // What "搜尋" does with the typed text, for lookups that don't override
    // search(): usually refilling the model.
    using SearchFunction = std::function<void(const QString &text)>;
    void setSearchFunction(SearchFunction f) { searchFunction_ = std::move(f); }

    // Shows the dialog and waits; the chosen row of the source model (mapped
    // through any proxy models the grid shows), nullopt when left by "離開".
    std::optional<int> choose();
    // The row chosen so far; the same value choose() returns.
    std::optional<int> chosenRow() const { return chosen_; }

    QLineEdit *searchEdit() const { return edit_; }
    QPushButton *searchButton() const { return searchButton_; }
    QPushButton *leaveButton() const { return leaveButton_; }
    ColorGrid *grid() const { return grid_; }

public slots:
    // Runs the search with the typed text and puts the first row forward.
    void runSearch();
    // Takes the row of index and closes the dialog as accepted.
    void chooseIndex(const QModelIndex &index);

protected:
    virtual void search(const QString &text);
    bool eventFilter(QObject *o, QEvent *e) override;

private:
    QLineEdit *edit_;
    QPushButton *searchButton_, *leaveButton_;
    ColorGrid *grid_;
    SearchFunction searchFunction_;
    std::optional<int> chosen_;
};

}  // namespace orbel
