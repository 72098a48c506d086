#pragma once
// The details "quorhost show --details" adds to a library's summary, and
// the summary of 3D model libraries, which the host carries unparsed.
#include <string>

#include "hostapp/formats/Json.h"

namespace qh {

// Every component's parameters with their values, pins and model links,
// and every footprint's pads, of a .SchLib, .PcbLib or .IntLib document.
std::string LibraryDetails(const TJson& library);

// The exit status; the reason on standard error when the file cannot be read.
int ShowPcb3dLib(const std::string& path);
// The line ShowPcb3dLib prints; empty, with problem set, when the file
// cannot be read. The host window shows it too.
std::string Pcb3dLibSummary(const std::string& path, std::string& problem);

}  // namespace qh
