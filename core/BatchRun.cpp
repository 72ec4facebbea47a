/*
 * Counts open scopes, so an inner one ending leaves the batch running.
 */
#include "core/BatchRun.h"

namespace {
int BatchDepth = 0;
}

bool IsBatchRunning()
{
    return BatchDepth > 0;
}

TBatchRunScope::TBatchRunScope()
{
    ++BatchDepth;
}

TBatchRunScope::~TBatchRunScope()
{
    --BatchDepth;
}
