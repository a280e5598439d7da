#pragma once
// Every question a window asks a person or the desktop goes through one
// Dialogs object: a message or a Yes/No question, a text, a file, opening a
// file with the desktop, printing. Each question is a type of its own that
// carries what the answer needs and names the answer's type; each
// subsystem's windows define their own questions (a partner, a product, a
// payment) and register how the program answers them, and tests hand the
// windows an object that answers from a script instead.
//
//   dialogs.answer<PickPartner>([](QWidget *parent, const PickPartner &q) { ... });
//   if (const auto p = dialogsOf(this).ask(this, PickPartner{...})) ...
//
// A task window is given its object with its context and sets it on itself;
// the dialogs and widgets it opens find it through their parents.

#include "frame/windows/messages.h"
#include "frame/windows/report_actions.h"

#include <QString>

#include <any>
#include <functional>
#include <optional>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>

class QPrinter;
class QWidget;

namespace orbel {

class ReportPreview;

class Dialogs {
public:
    Dialogs() = default;
    virtual ~Dialogs() = default;
    Dialogs(const Dialogs &) = delete;
    Dialogs &operator=(const Dialogs &) = delete;

    template <class Q>
    using Handler = std::function<typename Q::Answer(QWidget *parent, const Q &question)>;

    // How questions of type Q are answered from now on.
    template <class Q>
    void answer(Handler<Q> handler)
    {
        handlers_[std::type_index(typeid(Q))] = std::move(handler);
    }
    // Questions of type Q are no longer answered.
    template <class Q>
    void forget()
    {
        handlers_.erase(std::type_index(typeid(Q)));
    }
    template <class Q>
    bool answers() const
    {
        return handlers_.count(std::type_index(typeid(Q))) > 0;
    }

    // The answer to the question; a question nobody answers gets the answer
    // type's empty value (and unanswered() hears of it).
    template <class Q>
    typename Q::Answer ask(QWidget *parent, const Q &question) const
    {
        const auto it = handlers_.find(std::type_index(typeid(Q)));
        if (it == handlers_.end()) {
            unanswered(typeid(Q));
            if constexpr (std::is_void_v<typename Q::Answer>)
                return;
            else
                return typename Q::Answer{};
        }
        return std::any_cast<const Handler<Q> &>(it->second)(parent, question);
    }

protected:
    virtual void unanswered(const std::type_info &question) const;
    void clearAnswers() { handlers_.clear(); }

private:
    std::unordered_map<std::type_index, std::any> handlers_;
};

// The dialogs object of a widget: the one set on it or on the nearest of its
// parents; without one (or for no widget), the program's.
const Dialogs &dialogsOf(const QWidget *widget);
// Gives a window (and what it opens) its dialogs object; not owned.
void setDialogs(QWidget *widget, const Dialogs *dialogs);
// The program's object, for windows opened outside any task window (login,
// setup); not owned. Without one, the desktop's plain dialogs answer.
void setProgramDialogs(const Dialogs *dialogs);
const Dialogs *programDialogs();

// ---- the questions of every window

// A message box: an OK box, or Yes/No with No as the default. Answer: Yes.
struct MessageBoxQuestion {
    using Answer = bool;
    MessageKind kind = MessageKind::Information;
    QString caption, text, details;
    bool question = false;
};

// A line of text, masked for a password. Empty answer: cancelled.
struct TextQuestion {
    using Answer = std::optional<QString>;
    QString caption, prompt, initial;
    bool password = false;
};

// A file to read or write, by the desktop's file dialog. Empty answer (or
// an empty name): cancelled.
struct FileQuestion {
    using Answer = std::optional<QString>;
    enum class Mode { Open, Save } mode = Mode::Open;
    QString caption, start, filter;
};

// Opens a file, a web page or a mail address with the desktop's program for
// it. Answer: it was opened.
struct DesktopOpen {
    using Answer = bool;
    QString target;  // a local file path, or a URL ("https:", "mailto:")
    bool isUrl = false;
};

// The print dialog on a printer set up for the report. Answer: print.
struct PrintDialogQuestion {
    using Answer = bool;
    QPrinter *printer = nullptr;
    int pageCount = 0;
};

// Shows a report's preview; returns when it is closed.
struct PreviewQuestion {
    using Answer = void;
    ReportPreview *preview = nullptr;
};

// Where a window's print goes instead of where its rules send it (the
// preview, a printer): a test sends it to a PDF file. The program's answer:
// nullopt, the rules decide.
struct PrintRoute {
    using Answer = std::optional<PrintDestination>;
    QString report;  // the template's file name, e.g. "astock1.xml"
};

// The desktop's plain answers to the questions above.
void addDesktopDialogs(Dialogs &d);

}  // namespace orbel
