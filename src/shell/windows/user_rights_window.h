/*
 * Declares a record window for editing users and, for each user, their rights to each program. The
 * users and their rights are held in two record sets, each shown in its own ColorGrid. The window
 * overrides the RecordWindow hooks for insert, delete, post, cancel, search, print, validation and
 * saving. Batch and copy panels change many rights at once. A newly typed password is held apart
 * from the record, and hasOwnChanges reports it as unsaved. The public accessors expose the
 * window's widgets and record sets.
 */
#pragma once
// `Taccount` "使用者權限設定": the company's users and, per user, the rights to each program.

#include "frame/record_set.h"
#include "frame/windows/record_window.h"

class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace orbel {

class RecordFields;
class RecordSetModel;
class ColorGrid;

class UserRightsWindow : public RecordWindow {
    Q_OBJECT
public:
    explicit UserRightsWindow(const WindowContext &ctx, QWidget *parent = nullptr);

    RecordSet *users() const { return users_; }
    RecordSet *rightsSet() const { return rights_; }
    ColorGrid *userGrid() const { return userGrid_; }
    ColorGrid *rightsGrid() const { return rightsGrid_; }
    QLineEdit *userNoEdit() const { return userNo_; }
    QLineEdit *userNameEdit() const { return userName_; }
    QLineEdit *passwordEdit() const { return password_; }
    QComboBox *storeBox() const { return store_; }
    QPushButton *loadButton() const { return loadRights_; }
    QPushButton *deleteRightButton() const { return deleteRight_; }
    QPushButton *copyButton() const { return copy_; }
    QPushButton *batchButton() const { return batch_; }
    // The array has seven entries and rightIndex is cast and indexed without a check, so it must
    // be 0 to 6.
    QPushButton *selectAllButton(int rightIndex) const { return selectAll_[static_cast<size_t>(rightIndex)]; }
    QWidget *batchPanel() const { return batchPanel_; }
    // Same range as selectAllButton: rightIndex must be 0 to 6 for the seven batch choices.
    QComboBox *batchChoice(int rightIndex) const { return batchChoices_[static_cast<size_t>(rightIndex)]; }
    QPushButton *batchLoadButton() const { return batchLoad_; }
    QWidget *copyPanel() const { return copyPanel_; }
    QListWidget *copySources() const { return copySources_; }
    QPushButton *copyRunButton() const { return copyRun_; }

    // Toggles a right cell of the grid, as a double click does.
    void toggleCell(int row, int gridColumn);

protected:
    void onInsert() override;
    void onDelete() override;
    void onPost() override;
    void onCancel() override;
    void onSearch(const QString &text) override;
    // The company's users, through the template userlist.xml, to the preview.
    void onPrint() override;
    void adjustToolbar(TaskToolbar *bar) override;
    QString templatePath() const override;
    MaybeRefusal validate() override;
    void prepareSave() override;
    void afterSave() override;
    // A new password typed waits outside the record until saved.
    bool hasOwnChanges() const override { return !pendingPassword_.isEmpty(); }

private:
    void buildScreen();
    void reloadUsers(const QString &goTo);
    void showUser(bool withRights = true);
    void loadRights(const QString &search = {}, bool byCodeOnly = false);
    void selectAll(int rightIndex);
    void openBatch();
    void runBatch();
    void openCopy();
    void runCopy();
    void loadFromCatalogue();
    void deleteRight();
    bool browsing() const;
    QString currentUser() const;
    QStringList catalogueList(const QString &sql, const QVariantList &values) const;

    // Unlike the other pointers, users_ and rights_ have no default initializer, so they are
    // meaningless until the constructor assigns them.
    RecordSet *users_;
    RecordSet *rights_;
    RecordSetModel *userModel_ = nullptr;
    RecordSetModel *rightsModel_ = nullptr;
    ColorGrid *userGrid_ = nullptr;
    ColorGrid *rightsGrid_ = nullptr;
    RecordFields *fields_ = nullptr;
    QLineEdit *userNo_ = nullptr, *userName_ = nullptr, *password_ = nullptr, *tel_ = nullptr, *memo_ = nullptr,
              *empNo_ = nullptr;
    QComboBox *part_ = nullptr, *area_ = nullptr, *store_ = nullptr;
    QPushButton *loadRights_ = nullptr, *deleteRight_ = nullptr, *copy_ = nullptr, *batch_ = nullptr;
    // One select-all button per right column, seven in all; the {} initializer leaves every slot
    // null until it is filled.
    std::array<QPushButton *, 7> selectAll_{};
    QWidget *batchPanel_ = nullptr;
    // One choice box per right column, matching selectAll_ index for index.
    std::array<QComboBox *, 7> batchChoices_{};
    QPushButton *batchLoad_ = nullptr;
    QWidget *copyPanel_ = nullptr;
    QListWidget *copySources_ = nullptr;
    QPushButton *copyRun_ = nullptr;
    // An empty string means no password change is waiting, which is exactly what hasOwnChanges
    // tests.
    QString pendingPassword_;
};

}  // namespace orbel
