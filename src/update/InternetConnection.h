#pragma once

// Whether the machine is connected to the Internet, as far as the system knows: false only
// when the system's network information says it is disconnected. Without a back end that
// can tell, or before it knows, the answer is true and the request itself will find out.
// GUI thread (it loads the network information back end on first use).
bool InternetConnected();
