// Placeholder for a subsystem without logic sources yet.
