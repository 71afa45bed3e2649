#include "transactiongroup.h"

#include "core/error.h"

#include <QtDebug>

namespace Lodrex {

TransactionGroup::~TransactionGroup() {
    if (finished_)
        return;
    try {
        reverse();
    } catch (...) {
        // Already leaving through another error, which the caller reports; this one can only be noted.
        qWarning("Reversing file operations failed: %s", qPrintable(errorFromCurrentException().userText()));
    }
}

void TransactionGroup::perform(FileTransaction transaction, FileTransaction::TransactionType type) {
    // Room first, so that keeping a performed transaction cannot fail.
    transactions_.reserve(transactions_.size() + 1);
    transaction.Perform(type);
    transactions_.push_back(std::move(transaction));
}

void TransactionGroup::add(FileTransaction transaction) {
    transactions_.push_back(std::move(transaction));
}

void TransactionGroup::reverse() {
    finished_ = true;
    for (auto it = transactions_.rbegin(); it != transactions_.rend(); ++it) {
        if (!it->completed())
            it->Reverse();
    }
}

void TransactionGroup::complete(
    const std::function<void(const FileTransaction&, const LodrexError&)>& onKept) {
    finished_ = true;
    for (auto& transaction : transactions_) {
        try {
            transaction.Complete();
        } catch (const LodrexError& e) {
            if (!onKept)
                throw;
            onKept(transaction, e);
        }
    }
}

} // namespace Lodrex
