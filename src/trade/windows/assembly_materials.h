#pragma once
// "材料明細": the materials of the assembly's current product line, with
// "選擇材料", "庫存查詢", "刪除產品", "全部清除" and "載入歷史紀錄". Every
// product's materials are kept while the slip is edited and written with it.

#include "trade/assembly.h"

#include <QHash>
#include <QWidget>

#include <map>
#include <optional>

class QPushButton;

namespace orbel {

class ColorGrid;
class DocumentForm;
class RecordSet;
class RecordSetModel;

class AssemblyMaterials : public QWidget {
    Q_OBJECT
public:
    explicit AssemblyMaterials(DocumentForm *form, QWidget *parent = nullptr);

    // The saved slip's materials; none for a new one.
    void load(const QString &stockNo);
    void clear();
    // The product line now current (nullopt: none with a code).
    void showProduct(const std::optional<AssemblyProductKey> &key);
    // The current product line's code, colour or size changed.
    void rekey(const AssemblyProductKey &key);
    // Every product's materials, the shown product's edits included.
    const std::map<AssemblyProductKey, std::vector<QVariantMap>> &all();
    std::vector<MaterialUse> usesOf(const AssemblyProductKey &key);
    bool hasMaterials(const AssemblyProductKey &key);
    // Edited since loaded or saved.
    bool changed() const { return changed_; }
    // Takes edits only with a product shown and the slip not reviewed.
    void setLocked(bool locked);

    void pickMaterials();
    void removeCurrent();
    // "全部清除": the shown product's materials go; true when they went.
    bool clearShown();
    void loadHistory();
    void showStock();

    RecordSet *rows() const { return current_; }
    RecordSetModel *model() const { return model_; }
    ColorGrid *grid() const { return grid_; }
    QPushButton *button(const QString &caption) const { return buttons_.value(caption); }
    // Enter on the cell: a new line after one with a code.
    bool enterAt(const QModelIndex &at);

signals:
    void edited();

private:
    void stash();
    void fill(const std::vector<QVariantMap> &rows);
    void lineChanged(int row, int column);
    int appendLine(const QVariantMap &values = {});
    bool applyProduct(int row, const QString &code);
    void markChanged();
    QString materialStore() const;

    DocumentForm *form_;
    RecordSet *current_;
    RecordSetModel *model_;
    ColorGrid *grid_;
    QHash<QString, QPushButton *> buttons_;
    std::map<AssemblyProductKey, std::vector<QVariantMap>> byProduct_;
    std::optional<AssemblyProductKey> shown_;
    bool applying_ = false;
    bool changed_ = false;
    bool locked_ = false;
};

}  // namespace orbel
