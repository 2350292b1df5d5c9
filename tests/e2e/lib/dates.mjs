// Dates as the program writes them (UTC, ISO), taken when a test asks, since a run may pass midnight.
export const today = () => new Date().toISOString().slice(0, 10);
export const daysAgo = (n) => new Date(Date.now() - n * 86400000).toISOString().slice(0, 10);
export const deDate = (iso) => iso.split('-').reverse().join('.');
