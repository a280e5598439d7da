/*
 * Builds the fixed-height, sky-blue toolbar row. windowFont supplies the program's face. The
 * constructor lays out, through addButton, the favourite star, the search field and button, the
 * document action buttons, and home and exit. apply later enables the document buttons from a
 * ToolbarState. Favourite, search, home and exit start enabled; the document buttons start
 * disabled until apply runs, and prior, next and reload are left to the window.
 */
#include "toolbar.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolButton>

namespace orbel {

QFont windowFont(int pointSize)
{
    QFont f;
    // Font matching tries the families in order, so the same face is found under its Chinese or
    // English name, and the last name serves where neither is installed.
    f.setFamilies({QStringLiteral("微軟正黑體"), QStringLiteral("Microsoft JhengHei"), QStringLiteral("Noto Sans CJK TC")});
    f.setPointSize(pointSize);
    return f;
}

namespace {
// Shared by setFixedHeight and addButton: each button's minimum height is this less 8, so 33
// pixels inside the 3-pixel top and bottom margins.
const int kHeight = 41;
const QColor kSkyBlue(166, 202, 240);
}  // namespace

TaskToolbar::TaskToolbar(QWidget *parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("Tttoolbar"));
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette p = palette();
    p.setColor(QPalette::Window, kSkyBlue);
    setPalette(p);
    setFont(windowFont(11));
    // Flat buttons that darken under the mouse; disabled ones stay legible but grey.
    setStyleSheet(QStringLiteral("QToolButton { border: 1px solid transparent; padding: 2px 5px; color: black; }"
                                 "QToolButton:hover { border: 1px solid rgb(90,130,180); background: rgb(200,224,250); }"
                                 "QToolButton:pressed { background: rgb(140,180,225); }"
                                 "QToolButton:disabled { color: rgb(120,120,120); }"));

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(4, 3, 4, 3);
    row->setSpacing(2);

    // The star gets its own style sheet, which overrides the toolbar sheet's black text with its
    // own colour and a larger size.
    favor_ = addButton(QStringLiteral("favor"), QStringLiteral("★"), QStringLiteral("加入最愛"), true);
    favor_->setStyleSheet(QStringLiteral("QToolButton { color: rgb(220,160,0); font-size: 16pt; }"));
    edit1_ = new QLineEdit(this);
    edit1_->setObjectName(QStringLiteral("Edit1"));
    edit1_->setFixedWidth(110);
    row->addWidget(edit1_);
    search_ = addButton(QStringLiteral("SpeedButton10"), QStringLiteral("搜尋"), QString(), true);
    row->addSpacing(6);
    insert_ = addButton(QStringLiteral("sbinsert"), QStringLiteral("新增"), QStringLiteral("ALT+A "), false);
    delete_ = addButton(QStringLiteral("sbdelete"), QStringLiteral("刪除"), QStringLiteral("ALT+D"), false);
    post_ = addButton(QStringLiteral("sbpost"), QStringLiteral("存檔"), QStringLiteral("ALT+S"), false);
    cancel_ = addButton(QStringLiteral("sbcancel"), QStringLiteral("取消"), QStringLiteral("ALT+C"), false);
    print_ = addButton(QStringLiteral("sbprint"), QStringLiteral("列印"), QStringLiteral("ALT+P"), false);
    prior_ = addButton(QStringLiteral("sbprior"), QStringLiteral("前筆"), QStringLiteral("ALT+V"), false);
    next_ = addButton(QStringLiteral("sbnext"), QStringLiteral("後筆"), QStringLiteral("ALT+N"), false);
    lock_ = addButton(QStringLiteral("sblock"), QStringLiteral("審核"), QStringLiteral("ALT+L"), false);
    unlock_ = addButton(QStringLiteral("sbunlock"), QStringLiteral("解鎖"), QStringLiteral("ALT+U"), false);
    reload_ = addButton(QStringLiteral("SpeedButton2"), QStringLiteral("重讀"), QStringLiteral("ALT+R"), false);
    // Only the windows that can re-read their data show it.
    reload_->hide();
    home_ = addButton(QStringLiteral("SpeedButton1"), QStringLiteral(" 首 頁"), QStringLiteral("ALT+H"), true);
    exit_ = addButton(QStringLiteral("sbexit"), QStringLiteral(" 離 開"), QStringLiteral("ALT+X"), true);
    // The stretch after the last button keeps every button packed to the left when the toolbar is
    // wider than its buttons.
    row->addStretch(1);
}

QToolButton *TaskToolbar::addButton(const QString &objectName, const QString &text, const QString &tip, bool enabled)
{
    auto *b = new QToolButton(this);
    b->setObjectName(objectName);
    b->setText(text);
    b->setToolTip(tip);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Pressing a button leaves the focus in the field being typed.
    b->setFocusPolicy(Qt::NoFocus);
    b->setMinimumHeight(kHeight - 8);
    b->setEnabled(enabled);
    // addButton relies on the QHBoxLayout the constructor made before its first call; the cast
    // holds only because that layout is this widget's.
    static_cast<QHBoxLayout *>(layout())->addWidget(b);
    return b;
}

// Copies only the seven document-action flags; favourite, search, home and exit keep their state,
// and prior, next and reload are not touched.
void TaskToolbar::apply(const ToolbarState &s)
{
    insert_->setEnabled(s.insert);
    delete_->setEnabled(s.del);
    post_->setEnabled(s.post);
    cancel_->setEnabled(s.cancel);
    print_->setEnabled(s.print);
    lock_->setEnabled(s.lock);
    unlock_->setEnabled(s.unlock);
}

}  // namespace orbel
