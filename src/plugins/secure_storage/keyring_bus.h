#pragma once

// On the keyring's thread, before its first job.
void keepRunningWhenTheBusCloses();
