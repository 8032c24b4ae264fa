// The post-count pre-pass: counts the posts of the log for the user and
// settles the final HostType ("KTC", "mmKS", "mmKN", "mmUS", "mmUN").
#pragma once

#include "platform/short_text.h"

class Console;
class LineReader;

void CountLogPosts(LineReader& log, ShortText<4>& host_type, Console& console);
