// Cutting the shown article out into a file of its own ("c").
#pragma once

class Console;
struct FileNames;
struct RunCounters;

// Saves temp.002 into the first free cut file CutBase.N (N from the run's
// CutCount on).
void CutArticle(Console& console, const FileNames& files, RunCounters& counters);
