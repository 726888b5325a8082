#pragma once

// The application's identity, version and icon, set on the running application object.
void setUpApplication();
