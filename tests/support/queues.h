// Message queues and sandbox folders that a test makes go with the test,
// however it ends: a watcher process, started with the test, holds the list
// and removes what is still on it when the test process has gone (a normal
// end, a failed assertion, a crash, a kill from outside alike). A test that
// removes a queue or folder itself takes it off the list first.
#pragma once

#include <string>
#include <vector>

// A private queue (mode 0600) on the list; -1 when none could be made.
int MakePrivateQueue();
// Takes the queue off the list and removes it.
void RemovePrivateQueue(int msqid);

// The queue whose key the key file gives (a sandbox's /usr/bin/XSRVR),
// whichever queue that is when the test has gone; the file must still be
// there then (a sandbox removes both when it ends normally).
void GuardKeyFileQueue(const std::string& keyFile);
void ReleaseKeyFileQueue(const std::string& keyFile);

// A folder (a sandbox) removed with everything in it, after the queues. A
// folder still on the list when the test has gone belongs to a test that
// ended without its clean-up (killed, crashed): the consoles (paths below
// the folder) that exist are printed on the test's standard output first,
// so that ctest shows them with the test.
void GuardFolder(const std::string& folder, const std::vector<std::string>& consoles);
void ReleaseFolder(const std::string& folder);
