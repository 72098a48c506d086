#pragma once
// The details "quorhost show --details" adds to a library's summary, and
// the summary of 3D model libraries, which the host carries unparsed.
#include <string>

#include "hostapp/formats/host/IntLibValues.h"
#include "hostapp/formats/host/PcbLibValues.h"
#include "hostapp/formats/host/SchLibValues.h"

namespace qh {

// Every symbol's parameters with their values, pins and model links, and
// every footprint's pads, of a schematic, PCB or integrated library.
std::string LibraryDetails(const TSchLibrary& library);
std::string LibraryDetails(const TPcbLibrary& library);
std::string LibraryDetails(const TIntLibrary& library);

// The exit status; the reason on standard error when the file cannot be read.
int ShowPcb3dLib(const std::string& path);
// The line ShowPcb3dLib prints; empty, with problem set, when the file
// cannot be read. The host window shows it too.
std::string Pcb3dLibSummary(const std::string& path, std::string& problem);

}  // namespace qh
