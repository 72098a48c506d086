#pragma once
// Batch mode (command "RunBatchMode").
namespace quor {

// Creates the batch driver, runs it and releases it.
void RunBatchMode();

}  // namespace quor
