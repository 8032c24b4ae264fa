#pragma once

struct Session;

// Saves temp.002 into the first free cut file CutBase.N (N from CutCount on).
void CutArticle(Session& session);
