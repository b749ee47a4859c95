#pragma once

class QWidget;

// libmpv's video output waits, for up to 0.2 s per frame, until the application has drawn the
// frame it queued. A widget that cannot be painted (hidden, of zero size, or in a minimised or
// unmapped window) never gets its paint event, so the surfaces consume such frames without
// drawing them instead; this says whether a paint can be expected. GUI thread.
bool canPresent(const QWidget *widget);
