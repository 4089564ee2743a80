#pragma once

// The process entry: puts the brand and this machine's workspace binding in force, then runs either
// the headless evidence run of the background job or the windowed application.
namespace Pelmora::PelmEntrypoint {

// Runs the process and returns its exit status: 78 for a present but unusable brand file, else 0
// once the run or the application ends.
int main(int argc, char **argv);

} // namespace Pelmora::PelmEntrypoint
