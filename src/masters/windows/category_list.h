#pragma once
// One pick list of the common categories: a grid of 內容 with "新增", "刪除"
// and "存檔". The categories window has one per tab; the company settings
// window shows one for its chosen kind.

#include "platform/database.h"
#include "platform/refusal.h"

#include <QWidget>

class QPushButton;

namespace orbel {

class RecordSet;
class RecordSetModel;
class ColorGrid;

class CategoryList : public QWidget {
    Q_OBJECT
public:
    explicit CategoryList(QWidget *parent = nullptr);

    // Loads the list (for kind "carkind": the models of carBrand); pending
    // changes are dropped.
    void load(const Db &db, const QString &comp, const QString &kind, const QString &carBrand = {});
    // Loads the same list again.
    void reload();
    // Shows nothing and offers nothing to add (models while no make is chosen).
    void clear();
    bool isLoaded() const { return loaded_; }

    // On save, sn becomes "001", "002", ... in the order shown.
    void setRenumber(bool on) { renumber_ = on; }
    void setRights(bool canAdd, bool canSave, bool canDelete);
    // A list only to choose from: no buttons, no typing.
    void setReadOnly(bool readOnly);

    bool hasChanges() const;
    // Writes the pending changes in one transaction; the refusal is not shown.
    MaybeRefusal save();
    void discardChanges();

    QString kind() const { return kind_; }
    QString carBrand() const { return carBrand_; }
    int currentRow() const;
    QString currentName() const;
    QString currentId() const;
    // Makes the row with this cat_id current; false when there is none.
    bool selectId(const QString &catId);
    // The first row whose value contains text, ignoring case, becomes current.
    bool findText(const QString &text);

    RecordSet *records() const { return set_; }
    ColorGrid *grid() const { return grid_; }
    QPushButton *addButton() const { return add_; }
    QPushButton *deleteButton() const { return delete_; }
    QPushButton *saveButton() const { return save_; }

public slots:
    // The buttons' actions; each does nothing while the list offers nothing
    // to act on, and says so when the user lacks its right.
    void addRow();
    void deleteRow();
    // Saves and shows a refusal; true when written.
    bool saveAndShow();

signals:
    void currentRowChanged(int row);
    // Rows were edited, added, removed, saved or loaded, or the buttons changed.
    void changed();

private:
    void commitEditor();
    void updateButtons();

    Db db_;
    QString comp_, kind_, carBrand_;
    bool loaded_ = false;
    bool renumber_ = false;
    bool readOnly_ = false;
    bool canAdd_ = false, canSave_ = false, canDelete_ = false;
    RecordSet *set_;
    RecordSetModel *model_;
    ColorGrid *grid_;
    QPushButton *add_, *delete_, *save_;
    QWidget *buttons_;
};

}  // namespace orbel
