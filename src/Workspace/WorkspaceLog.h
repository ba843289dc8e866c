#pragma once

#include <QLoggingCategory>

// The workspace's log categories: palette saving and picture timings.
Q_DECLARE_LOGGING_CATEGORY(lcSave)
Q_DECLARE_LOGGING_CATEGORY(lcPicture)
Q_DECLARE_LOGGING_CATEGORY(lcInstall)
