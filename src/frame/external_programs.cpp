// Placeholder: replaced by the real implementation.
#include "frame/external_programs.h"

void EditUpText(Session&) {}
void ViewArticle(Session&) {}
void RunBoss(Session&) {}
void StartBgLoader(Session&) {}
void EditFile(Session&, const std::string&) {}
