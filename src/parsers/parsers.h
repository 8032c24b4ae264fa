// The host families, one per file: each holds its post count, its log parser
// (fed the log one line at a time) and the quick filters ahead of their
// rules. The host run reads a log with ReadHostLog<family>
// (parsers/host_log.h).
#pragma once

#include "parsers/basenote_parser.h"
#include "parsers/bigmodel_parser.h"
#include "parsers/erika_parser.h"
#include "parsers/hime_parser.h"
#include "parsers/host_log.h"
#include "parsers/iris_parser.h"
#include "parsers/kt_parser.h"
#include "parsers/mail_parser.h"
#include "parsers/mm_parser.h"
#include "parsers/netcook_parser.h"
