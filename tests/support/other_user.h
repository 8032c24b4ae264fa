// Other users for the tests that need them (a file planted by someone else,
// a run as a second user): ids that no account and no group of the machine
// has. Only root can give a file to such an id or run as one; elsewhere the
// tests skip with the reason WhyNotAsOtherUsers gives.
#pragma once

#include <sys/types.h>

#include <string>

// Empty when the test may act as other users; otherwise why it cannot.
std::string WhyNotAsOtherUsers();

// The n-th id (n from 0) from 60000 on that is neither a user's nor a group's.
uid_t UnusedId(int n);
