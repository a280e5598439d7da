/*
 * Declares the favourites task window. It is a toolbar window with numbered favourite buttons, an
 * edit button, and an edit panel made of a grid, name and path fields, and pick, add, delete, save
 * and leave buttons, with a stacked widget to switch pages. The accessors hand out those child
 * widgets, and press() acts on a button by its number.
 */
#pragma once
// favor: "我的最愛", the user's favourites as up to fifteen buttons, with the edit panel "編輯內容".

#include "frame/windows/toolbar_window.h"
#include "platform/database.h"

#include <QStringList>
#include <vector>

class QLineEdit;
class QPushButton;
class QStackedWidget;
class QTableWidget;

namespace orbel {

class FavouritesWindow : public ToolbarWindow {
    Q_OBJECT
public:
    explicit FavouritesWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    // Numbers run from 1, so button 1 is buttons_[0]; at() throws std::out_of_range for a number
    // outside the filled list, such as 0.
    QPushButton *favouriteButton(int number) const { return buttons_.at(size_t(number - 1)); }
    QPushButton *editButton() const { return edit_; }
    QTableWidget *grid() const { return grid_; }
    QLineEdit *nameEdit() const { return name_; }
    QLineEdit *pathEdit() const { return path_; }
    QPushButton *pickButton() const { return pick_; }
    QPushButton *addButton() const { return add_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *saveButton() const { return save_; }
    QPushButton *leaveButton() const { return leave_; }
    bool editing() const;

    // Button n pressed: its menu item is clicked, its program or document opened.
    void press(int number);

private:
    void loadButtons();
    void openEditPanel();
    void fillGrid();
    void addOutside();
    void deleteRow();
    void saveList();
    void leavePanel();
    void openOutside(const QString &path);
    QStringList shownAddresses() const;

    Db db_;
    std::vector<QPushButton *> buttons_;
    QStackedWidget *pages_;
    QPushButton *edit_;
    QTableWidget *grid_;
    QLineEdit *name_, *path_;
    QPushButton *pick_, *add_, *delete_, *save_, *leave_;
    QStringList removed_;
};

}  // namespace orbel
