// tools/datadump/flow_json.h
// The record kinds of flows and commands: a flow with its conditions, key conditions
// and commands; a command with its parameters, its movement and shot records (shown
// only when it holds them) and its nested flows.
#pragma once

#include "tools/datadump/record_json.h"

cRecordKind FlowDefKind();
cRecordKind CommandDefKind();
cRecordKind KeyConditionDefKind();
cRecordKind EdMoveKind();
cRecordKind EdShotKind();
