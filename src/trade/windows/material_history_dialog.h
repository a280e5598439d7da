#pragma once
// `Tshbomf` "材料查詢": the five most recent earlier assemblies of a product
// above, the materials of the one chosen below; "選取載入" hands those
// materials to the assembly being edited, "離開" nothing.

#include "platform/database.h"

#include <QDialog>
#include <QSqlRecord>

#include <optional>
#include <vector>

class QLabel;
class QPushButton;

namespace orbel {

struct Session;
class ColorGrid;
class LookupRowsModel;

// "材料查詢": the materials of an earlier assembly of the product; nullopt when left.
struct PickMaterialHistory {
    using Answer = std::optional<std::vector<QSqlRecord>>;
    Db db;
    const Session *session;
    QString itemNo;     // the product
    QString currentNo;  // the assembly being edited, left out of the list
};

class MaterialHistoryDialog : public QDialog {
    Q_OBJECT
public:
    MaterialHistoryDialog(const Db &db, const Session &session, const QString &itemNo, const QString &currentNo,
                          QWidget *parent = nullptr);

    // The material lines shown when "選取載入" was pressed; nullopt when left.
    static std::optional<std::vector<QSqlRecord>> pick(QWidget *parent, const Db &db, const Session &session,
                                                       const QString &itemNo, const QString &currentNo);
    // The dialog itself: how the program answers PickMaterialHistory.
    static std::optional<std::vector<QSqlRecord>> showModal(QWidget *parent, const Db &db, const Session &session,
                                                            const QString &itemNo, const QString &currentNo);

    QLabel *productLabel() const { return product_; }
    ColorGrid *assembliesGrid() const { return assembliesGrid_; }
    ColorGrid *materialsGrid() const { return materialsGrid_; }
    QPushButton *loadButton() const { return load_; }
    QPushButton *leaveButton() const { return leave_; }
    // The material lines of the lower grid, in the order shown.
    std::vector<QSqlRecord> materials() const;
    // What "選取載入" took; nullopt until it is pressed.
    const std::optional<std::vector<QSqlRecord>> &chosenMaterials() const { return chosen_; }

private:
    // Fills the lower grid with the materials of the upper grid's row.
    void showMaterials(int row);

    Db db_;
    QString comp_;
    QLabel *product_;
    ColorGrid *assembliesGrid_, *materialsGrid_;
    LookupRowsModel *assemblies_, *materials_;
    QPushButton *load_, *leave_;
    std::optional<std::vector<QSqlRecord>> chosen_;
};

}  // namespace orbel
