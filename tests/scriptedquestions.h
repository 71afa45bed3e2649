#pragma once

#include "app/questions.h"

#include <QList>
#include <deque>
#include <mutex>

// Answers questions from a script and remembers what was asked. A question the script did not
// expect is answered with Answer::None (or an empty path) and counted, so a test can check it.
class ScriptedQuestions : public Questions {
public:
    ScriptedQuestions() = default;
    ScriptedQuestions(std::initializer_list<Answer> answers) : answers_(answers) {}

    void expect(Answer a) {
        std::lock_guard g(mutex_);
        answers_.push_back(a);
    }
    void expectPath(const QString& p) {
        std::lock_guard g(mutex_);
        paths_.push_back(p);
    }

    Answer ask(const MessageQuestion& q) override {
        std::lock_guard g(mutex_);
        asked.append(q);
        if (answers_.empty()) {
            ++unexpected;
            return Answer::None;
        }
        const Answer a = answers_.front();
        answers_.pop_front();
        return a;
    }
    QString choosePath(const FileQuestion& q) override {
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
    int pendingAnswers() const {
        std::lock_guard g(mutex_);
        return int(answers_.size() + paths_.size());
    }

    QList<MessageQuestion> asked;
    QList<FileQuestion> pathQuestions;
    int unexpected = 0;

private:
    mutable std::mutex mutex_;
    std::deque<Answer> answers_;
    std::deque<QString> paths_;
};
