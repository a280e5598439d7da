#pragma once
// Driving a document form as a clerk does: a code typed or scanned into the
// grid's entry line with Enter, a figure typed into a cell; and the login a
// document window test opens its window with.

#include "documents/windows/document_form.h"
#include "frame/windows/color_grid.h"
#include "frame/windows/dialogs.h"
#include "frame/windows/record_set_model.h"
#include "frame/windows/task_window.h"
#include "shell/company_setup.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace orbel::test {

// Types a code into the grid's code cell and presses Enter, as a scanner does.
inline void scanCode(DocumentForm &w, const QString &code)
{
    RecordSetModel *m = w.linesModel();
    int r = w.lines()->count() - 1;
    if (r < 0 || !w.lines()->text(r, QStringLiteral("item_no")).isEmpty()) r = w.appendLine();
    const QModelIndex at = m->index(r, m->gridColumnIndex(QStringLiteral("item_no")));
    w.grid()->setCurrentIndex(at);
    QVERIFY(m->setData(at, code));
    w.grid()->enterKey();
    QCoreApplication::processEvents();
}

// Types text into the cell of row and column and presses Enter.
inline void typeInCell(DocumentForm &w, int row, const QString &column, const QString &text)
{
    RecordSetModel *m = w.linesModel();
    const QModelIndex at = m->index(row, m->gridColumnIndex(column));
    w.grid()->setCurrentIndex(at);
    QVERIFY(m->setData(at, text));
    w.grid()->enterKey();
}

// The admin of ACME at the head store with every right, whole quantities and
// amounts, prices to the cent and 5 % tax added, on the window given.
inline WindowContext documentWindowContext(const Db &db, const QString &windowName, const QString &progCode,
                                           const QString &docKind, const QString &appDir)
{
    WindowContext c;
    c.session.comp = QStringLiteral("ACME");
    c.session.userNo = kAdminUser;
    c.session.userName = QStringLiteral("王小明");
    c.session.store = kHeadStore;
    c.session.windowName = windowName;
    c.session.progCode = progCode;
    c.session.docKind = docKind;
    c.session.rights = {true, true, true, true, true, true};
    c.session.qtyPattern = QStringLiteral("%.0f");
    c.session.qtyFormat = QStringLiteral("0");
    c.session.pricePattern = QStringLiteral("%.2f");
    c.session.priceFormat = QStringLiteral("#,##0.00");
    c.session.amountPattern = QStringLiteral("%.0f");
    c.session.amountFormat = QStringLiteral("#,##0");
    c.session.taxRate = QStringLiteral("0.05");
    c.session.taxKind = QStringLiteral("外加");
    c.session.appDir = appDir;
    c.session.folders.tempFolder = appDir + QStringLiteral("/temp");
    const auto company = db.rows(QStringLiteral("select * from company where comp_name = ?"), {c.session.comp});
    if (!company.empty()) c.session.company = company.front();
    return c;
}

// A temporary application folder holding the shipped report templates the
// test prints with; nullptr when one cannot be copied.
inline std::unique_ptr<QTemporaryDir> appFolderWith(const QStringList &templates)
{
    auto folder = std::make_unique<QTemporaryDir>();
    if (!folder->isValid() || !QDir().mkpath(folder->filePath(QStringLiteral("rep")))) return nullptr;
    for (const QString &t : templates)
        if (!QFile::copy(QStringLiteral(ORBEL_SOURCE_DIR "/rep/") + t, folder->filePath(QStringLiteral("rep/") + t))) return nullptr;
    return folder;
}

// The text of the last box shown; empty when none was.
inline QString lastMessageText(const QList<MessageBoxQuestion> &messages)
{
    return messages.isEmpty() ? QString() : messages.back().text;
}

}  // namespace orbel::test
