#pragma once
// The batch flag: while a batch (an automatic translation run) processes
// events, the commands that change items, columns, language files, the
// project or the translation source list are disabled. Their update
// handlers consult IsBatchRunning(); the batch holds a TBatchRunScope for
// the length of its run.
//
// Everything runs on the user-interface thread.

// True while any batch runs.
bool IsBatchRunning();

// Marks a batch as running for the lifetime of the object, on every way
// out. Scopes nest.
class TBatchRunScope
{
public:
    TBatchRunScope();
    ~TBatchRunScope();
    TBatchRunScope(const TBatchRunScope &) = delete;
    TBatchRunScope &operator=(const TBatchRunScope &) = delete;
};
