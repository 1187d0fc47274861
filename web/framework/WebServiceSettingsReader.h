#pragma once
#include "platform/web/WebServiceSettings.h"

// The [Web] keys of the host and its framework, read through the options store
// (OptionSet) with the defaults of the settings key table: TimeOut, MaxConnection,
// PoolSize, TrustedProxies, MaxPostSize and MaxUploadSize (KB).
TWebServiceSettings ReadWebServiceSettings();
