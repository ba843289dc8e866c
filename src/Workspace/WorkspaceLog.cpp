#include "Workspace/WorkspaceLog.h"

Q_LOGGING_CATEGORY(lcSave, "app.tavelo.Tavelo.Save")
Q_LOGGING_CATEGORY(lcPicture, "app.tavelo.Tavelo.Picture")
Q_LOGGING_CATEGORY(lcInstall, "app.tavelo.Tavelo.Install")
