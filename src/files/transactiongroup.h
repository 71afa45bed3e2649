#pragma once

#include "filetransaction.h"

#include <functional>
#include <vector>

namespace Lodrex {

class LodrexError;

// The file transactions of one operation, all or nothing. Unless complete() was called, leaving the
// scope reverses every transaction still in progress, newest first, whatever the way out: an error
// of our own, an error from elsewhere, or an early return.
class TransactionGroup {
public:
    TransactionGroup() = default;
    ~TransactionGroup();
    TransactionGroup(const TransactionGroup&) = delete;
    TransactionGroup& operator=(const TransactionGroup&) = delete;

    // Performs the transaction and keeps it. A transaction whose operation failed is not kept: its
    // own operation has already put back what it touched, and reversing it could take a file that
    // was at the target before.
    void perform(FileTransaction transaction, FileTransaction::TransactionType type);
    // Keeps a transaction that was performed successfully, or one that had nothing to do.
    void add(FileTransaction transaction);

    // Reverses the transactions newest first. A reversal that fails stops the reversing (the files
    // not yet reversed stay together in the new place) and its error is raised. Either way the
    // group is done afterwards.
    void reverse();
    // Completes every transaction; the group reverses nothing afterwards. A set-aside file that
    // cannot be deleted does not undo the operation: with onKept it is reported there and the rest
    // complete, without it the error is raised.
    void complete(const std::function<void(const FileTransaction&, const LodrexError&)>& onKept = {});

    const std::vector<FileTransaction>& transactions() const { return transactions_; }

    bool empty() const { return transactions_.empty(); }
    std::size_t size() const { return transactions_.size(); }

private:
    std::vector<FileTransaction> transactions_;
    bool finished_ = false;
};

} // namespace Lodrex
