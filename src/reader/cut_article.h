// Cutting the shown article out into a file of its own ("c").
#pragma once

struct Session;

// Saves temp.002 into the first free cut file CutBase.N (N from CutCount on).
void CutArticle(Session& session);
