/*
 * Defines log categories that leave debug and info messages off by default.
 */
#include "Workspace/WorkspaceLog.h"

Q_LOGGING_CATEGORY(lcSave, "app.tavelo.Tavelo.Save", QtWarningMsg)
Q_LOGGING_CATEGORY(lcPicture, "app.tavelo.Tavelo.Picture", QtWarningMsg)
Q_LOGGING_CATEGORY(lcInstall, "app.tavelo.Tavelo.Install", QtWarningMsg)
