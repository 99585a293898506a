# 100,000 calls of a function that gets a 1,000-element list and reads one element
# and its size.
values = [i * 2 for i in range(1000)]
def pick(items, at):
    return items[at] + len(items)
total = 0
for i in range(1, 100001):
    total = total + pick(values, i % 1000)
print(total)
