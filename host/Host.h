#pragma once
// Everything the plug-in may see of its host.
#include "host/Client.h"
#include "host/Exports.h"
#include "host/Forms.h"
#include "host/Interface.h"
#include "host/Pcb.h"
#include "host/Sch.h"
#include "host/Spreadsheet.h"
#include "host/Status.h"
#include "host/Workspace.h"
