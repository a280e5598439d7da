#pragma once
// A dialogs object whose answers the test scripts: message boxes are
// recorded and answered Yes or No by `yes`; other questions take the next
// answer queued for their type or a handler; every question answered so far
// is recorded. A question nothing answers fails the test. While one lives it
// is the program's dialogs object, so windows opened without one find it.

#include "frame/windows/dialogs.h"

#include <QList>
#include <QTest>

#include <deque>
#include <map>
#include <memory>

namespace orbel::test {

class ScriptedDialogs : public Dialogs {
public:
    QList<MessageBoxQuestion> messages;  // every box shown, in order
    bool yes = true;                     // what Yes/No boxes are answered

    ScriptedDialogs() : previous_(programDialogs())
    {
        answerBoxes();
        setProgramDialogs(this);
    }
    ~ScriptedDialogs() override { setProgramDialogs(previous_); }

    // Questions of type Q are answered by handler from now on.
    template <class Q>
    void answer(Handler<Q> handler)
    {
        Dialogs::answer<Q>([this, handler = std::move(handler)](QWidget *parent, const Q &q) {
            recorded<Q>().push_back(q);
            return handler(parent, q);
        });
    }

    // The next question of type Q takes this answer (after those queued
    // before); one asked with none left fails the test.
    template <class Q>
    void queue(typename Q::Answer a)
    {
        auto answers = queued<Q>();
        answers->push_back(std::move(a));
        if (answers->handled) return;
        answers->handled = true;
        answer<Q>([answers](QWidget *, const Q &) -> typename Q::Answer {
            if (answers->empty()) {
                QTest::qFail(typeid(Q).name(), __FILE__, __LINE__);
                return {};
            }
            typename Q::Answer next = std::move(answers->front());
            answers->pop_front();
            return next;
        });
    }

    // The questions of type Q answered so far, in order.
    template <class Q>
    QList<Q> asked() const
    {
        const auto it = asked_.find(std::type_index(typeid(Q)));
        if (it == asked_.end()) return {};
        return *std::static_pointer_cast<QList<Q>>(it->second);
    }

    // Back to the start: boxes answered Yes, nothing else answered, nothing recorded.
    void reset()
    {
        clearAnswers();
        asked_.clear();
        queues_.clear();
        messages.clear();
        yes = true;
        unexpected.clear();
        answerBoxes();
    }

    // The questions nobody answered (type names).
    mutable QStringList unexpected;

protected:
    void unanswered(const std::type_info &question) const override
    {
        unexpected << QString::fromLatin1(question.name());
        QTest::qFail(qPrintable(QStringLiteral("unexpected question %1").arg(unexpected.last())), __FILE__, __LINE__);
    }

private:
    template <class Q>
    struct Answers : std::deque<typename Q::Answer> {
        bool handled = false;
    };

    void answerBoxes()
    {
        answer<MessageBoxQuestion>([this](QWidget *, const MessageBoxQuestion &m) {
            messages << m;
            return m.question && yes;
        });
        // Prints go where the window's rules send them unless a test says otherwise.
        answer<PrintRoute>([](QWidget *, const PrintRoute &) { return std::optional<PrintDestination>(); });
    }

    template <class Q>
    QList<Q> &recorded()
    {
        auto &slot = asked_[std::type_index(typeid(Q))];
        if (!slot) slot = std::make_shared<QList<Q>>();
        return *std::static_pointer_cast<QList<Q>>(slot);
    }

    template <class Q>
    std::shared_ptr<Answers<Q>> queued()
    {
        auto &slot = queues_[std::type_index(typeid(Q))];
        if (!slot) slot = std::make_shared<Answers<Q>>();
        return std::static_pointer_cast<Answers<Q>>(slot);
    }

    const Dialogs *previous_;
    std::map<std::type_index, std::shared_ptr<void>> asked_;
    std::map<std::type_index, std::shared_ptr<void>> queues_;
};

}  // namespace orbel::test
