#pragma once
// The record readers live in core/ (several subsystems read records); kept for existing includes.
#include "core/record_readers.h"
