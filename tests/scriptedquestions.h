#pragma once

#include "core/questions.h"

#include <QList>
#include <deque>
#include <functional>
#include <mutex>

// Answers questions from a script and remembers what was asked. A question the script did not
// expect is answered with Answer::None (or an empty path) and counted, so a test can check it.
class ScriptedQuestions : public Lodrex::Questions {
public:
    ScriptedQuestions() = default;
    ScriptedQuestions(std::initializer_list<Lodrex::Answer> answers)
        : answers_(answers) {}

    void expect(Lodrex::Answer a) {
        std::lock_guard g(mutex_);
        answers_.push_back(a);
    }
    void expectPath(const QString& p) {
        std::lock_guard g(mutex_);
        paths_.push_back(p);
    }
    // The font dialog's answer; none stands for Cancel.
    void expectFont(const std::optional<QFont>& f) {
        std::lock_guard g(mutex_);
        fonts_.push_back(f);
    }

    Lodrex::Answer ask(const Lodrex::MessageQuestion& q) override {
        std::lock_guard g(mutex_);
        asked.append(q);
        if (answers_.empty()) {
            ++unexpected;
            return Lodrex::Answer::None;
        }
        const Lodrex::Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    QString choosePath(const Lodrex::FileQuestion& q) override {
        std::lock_guard g(mutex_);
        pathQuestions.append(q);
        if (paths_.empty()) {
            ++unexpected;
            return {};
        }
        const QString p = paths_.front();
        paths_.pop_front();
        return p;
    }
    std::optional<QFont> chooseFont(const QFont& initial) override {
        std::lock_guard g(mutex_);
        fontQuestions.append(initial);
        if (fonts_.empty()) {
            ++unexpected;
            return std::nullopt;
        }
        const std::optional<QFont> f = fonts_.front();
        fonts_.pop_front();
        return f;
    }
    int pendingAnswers() const {
        std::lock_guard g(mutex_);
        return int(answers_.size() + paths_.size() + fonts_.size());
    }

    QList<Lodrex::MessageQuestion> asked;
    QList<Lodrex::FileQuestion> pathQuestions;
    QList<QFont> fontQuestions; // the font each dialog started from
    int unexpected = 0;

private:
    mutable std::mutex mutex_;
    std::deque<Lodrex::Answer> answers_;
    std::deque<QString> paths_;
    std::deque<std::optional<QFont>> fonts_;
};

// Answers from a script, and first lets a test act when a question comes.
class HookedQuestions : public ScriptedQuestions {
public:
    std::function<void(const Lodrex::MessageQuestion&)> onAsk;
    Lodrex::Answer ask(const Lodrex::MessageQuestion& q) override {
        if (onAsk)
            onAsk(q);
        return ScriptedQuestions::ask(q);
    }
};
